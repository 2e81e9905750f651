// The real setup steps seen in the window itself: the lines a whole run leaves, in order,
// with their marks, notes and colours, for one run that succeeds and one that stops; and the
// actions offered after an install script that is not the one this build expects.
#include "app_window_run.h"
#include "e2e_sandbox.h"
#include "entry/built_in_settings.h"
#include "fixtures/environment.h"
#include "fixtures/standins.h"
#include "setup/install_settings.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using Kind = ui::StatusLine::Kind;
using namespace app_test::parts;

struct Line {
    std::string text;
    QColor color;
    // A label, or the command for Terminal under its sentence.
    Kind kind = Kind::label;
};

class WindowRun : public testing::Test {
  protected:
    static void SetUpTestSuite() { app_test::offscreenApplication(); }

    // The sandbox's environment for the run, with these flags, for as long as it lasts.
    std::deque<fixtures::ScopedVariable>
    sandboxEnvironment(const std::map<std::string, std::string>& flags) {
        std::map<std::string, std::string> extra = flags;
        extra["TOVIK_INSTALL_QUIT"] = "";
        std::deque<fixtures::ScopedVariable> environment;
        for (const std::string& assignment : sandbox.environment(extra)) {
            std::size_t equals = assignment.find('=');
            environment.emplace_back(assignment.substr(0, equals).c_str(),
                                     assignment.substr(equals + 1));
        }
        return environment;
    }

    static std::vector<Line> linesOf(const app_test::WindowRun& run) {
        std::vector<Line> lines;
        for (const app_test::SeenLine& seen : run.lines())
            lines.push_back({seen.text, seen.color, seen.kind});
        return lines;
    }

    // Runs the real steps in the sandbox until the Close button stands; the status lines.
    std::vector<Line> runInWindow(const std::map<std::string, std::string>& flags) {
        auto environment = sandboxEnvironment(flags);
        app_test::WindowRun run{StepRunner::StepSource([] { return steps(settingsAtStart()); })};
        EXPECT_TRUE(run.toTheEnd());
        return linesOf(run);
    }

    void SetUp() override { ASSERT_EQ(sandbox.problem(), ""); }

    e2e::Sandbox sandbox;
    // AppKit's label, secondary label and system red colours against the light palette the
    // tests run with: black, black at half opacity, #FF3B30.
    const QColor label = QColor::fromRgba(0xFF000000);
    const QColor grey = QColor::fromRgba(0x80000000);
    const QColor red = QColor::fromRgba(0xFFFF3B30);
};

void expectLines(const std::vector<Line>& seen, const std::vector<Line>& expected) {
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].text, expected[i].text) << "line " << i;
        EXPECT_EQ(seen[i].color.rgba(), expected[i].color.rgba()) << seen[i].text;
        EXPECT_EQ(seen[i].kind, expected[i].kind) << seen[i].text;
    }
}

// The sandbox's new Terminal window (zsh) does not look in ~/.tovik/bin, where the tool goes.
const std::string pathAdvice =
    "tovik is in ~/.tovik/bin, where a new Terminal window does not look for it. Add this line to "
    "~/.zshrc, then open a new window:";
const std::string lineToAdd = "export PATH=\"$HOME/.tovik/bin:$PATH\"";

TEST_F(WindowRun, AWholeRunTicksEveryStep) {
    auto environment = sandboxEnvironment({{"TOVIK_STANDIN_FAIL_TRACK", "1"}});
    app_test::WindowRun run{StepRunner::StepSource([] { return steps(settingsAtStart()); })};
    ASSERT_TRUE(run.toTheEnd());
    expectLines(linesOf(run), {
                                  {"\u2713  Get the tovik command line", label},
                                  {"installed: " + sandbox.home + "/.tovik/bin/tovik", grey},
                                  {"\u2713  Start tovik, now and at login", label},
                                  {"running", grey},
                                  {"\u2713  Feed the board from Claude Code", label},
                                  {"skipped: tovik: could not install the Claude Code hooks "
                                   "(failing on request: TOVIK_STANDIN_FAIL_TRACK)",
                                   grey},
                                  {"\u2713  Pair the Tovik app with it", label},
                                  {"the Tovik app asks you to confirm", grey},
                                  {"Done. You can close this window.", label},
                                  {pathAdvice + "\n" + lineToAdd, label, Kind::command},
                              });

    // The line alone, ready to paste.
    ui::InstallerWindow& window = *run.window;
    QPushButton* copyLine = copyLineButton(window);
    ASSERT_NE(copyLine, nullptr);
    EXPECT_EQ(copyButton(window), nullptr);
    QGuiApplication::clipboard()->clear();
    copyLine->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), lineToAdd);
    EXPECT_EQ(copyLine->text(), "Copied");
    EXPECT_EQ(window.focusWidget(), closeButton(window)) << "Close keeps the keyboard";
}

// Once the sandbox's zsh looks in the tool's folder, nothing is added to Done, nor offered.
TEST_F(WindowRun, AWholeRunWhoseToolANewTerminalFindsEndsWithDoneAlone) {
    fixtures::writeFile(sandbox.home + "/.zshrc", lineToAdd + "\n");
    auto environment = sandboxEnvironment({{"TOVIK_INSTALL_ONLY", "1"}});
    app_test::WindowRun run{StepRunner::StepSource([] { return steps(settingsAtStart()); })};
    ASSERT_TRUE(run.toTheEnd());
    expectLines(linesOf(run), {
                                  {"\u2713  Get the tovik command line", label},
                                  {"installed: " + sandbox.home + "/.tovik/bin/tovik", grey},
                                  {"Done. You can close this window.", label},
                              });
    EXPECT_EQ(copyLineButton(*run.window), nullptr);
}

TEST_F(WindowRun, AFailedStepStopsWithItsReasonAndTheCommandForTerminal) {
    sandbox.placeTool(sandbox.home + "/.local/bin/tovik");
    std::vector<Line> seen = runInWindow({{"TOVIK_STANDIN_FAIL_UP", "1"}});
    expectLines(
        seen,
        {
            {"\u2713  Get the tovik command line", label},
            {"already here: " + sandbox.home + "/.local/bin/tovik", grey},
            {"\u2717  Start tovik, now and at login", label},
            {"tovik: the agent did not start (failing on request: TOVIK_STANDIN_FAIL_UP)", red},
            // The sentence, and under it the command in a view of its own kind.
            {"Not finished. In Terminal:\n" + builtInSettings().terminalCommand(), label,
             Kind::command},
        });
}

// The host the user knows the install address by: what the notes name.
std::string installHost() {
    std::string host = builtInSettings().scriptURL.substr(std::string("https://").size());
    host = host.substr(0, host.find_first_of("/?#"));
    return host.substr(0, host.find(':'));
}

// The sandbox serves a script other than the one this build expects: the window says so in
// plain words and, in place of the command for Terminal (which would fetch the same script),
// offers the download page when one is built in. Try Again stays, and once the right script
// is served again it finishes the job.
TEST_F(WindowRun, AnotherScriptOffersANewInstallerInPlaceOfTheCommand) {
    const std::string page = "https://tovik.dev/download?from=installer";
    const std::string original = fixtures::readFile(sandbox.servedScript);
    const std::string notTheScript =
        "The install script from " + installHost() +
        " is not the one this installer was made for: either it has been updated since, and a "
        "new installer is needed, or something on the way changed it.";
    struct Case {
        const char* name;
        std::string page;
        std::string finalLine;
    };
    // The page's opener runs on the runner's worker, which a try again waits for: the
    // environment it reads is set once and never restored for the rest of this test's process
    // (ctest runs each test in a process of its own).
    for (const std::string& assignment :
         sandbox.environment({{"TOVIK_INSTALL_ONLY", "1"}, {"TOVIK_INSTALL_QUIT", ""}})) {
        const std::size_t equals = assignment.find('=');
        setenv(assignment.substr(0, equals).c_str(), assignment.substr(equals + 1).c_str(), 1);
    }
    for (const Case& c :
         {Case{"without a page", "", "Not finished. Get a new installer where you got this one."},
          Case{"with a page", page, "Not finished. Get a new installer from " + page}}) {
        SCOPED_TRACE(c.name);
        fixtures::writeFile(sandbox.servedScript, original + "# updated\n");
        const std::string served = fixtures::sha256Of(sandbox.servedScript);
        app_test::WindowRun run{StepRunner::StepSource([] { return steps(settingsAtStart()); }),
                                c.page};
        ASSERT_TRUE(run.toTheEnd());

        expectLines(linesOf(run), {
                                      {"\u2717  Get the tovik command line", label},
                                      {notTheScript, red},
                                      {c.finalLine, label},
                                  });
        ui::InstallerWindow& window = *run.window;
        EXPECT_EQ(window.exitStatus(), 1);
        EXPECT_EQ(copyButton(window), nullptr) << "the command would fetch the same script";
        EXPECT_NE(detailsView(window)->toPlainText().toStdString().find(
                      "SHA-256 is " + served + ", not " + builtInSettings().scriptDigest),
                  std::string::npos);
        ASSERT_NE(tryAgainButton(window), nullptr);
        if (c.page.empty()) {
            EXPECT_EQ(pageButton(window), nullptr);
        } else {
            ASSERT_NE(pageButton(window), nullptr);
            EXPECT_TRUE(pageButton(window)->isVisible());
            pageButton(window)->click();
            const std::vector<std::string> opened = {"xdg-open", page};
            EXPECT_TRUE(app_test::runEventsUntil([&] {
                const auto calls = sandbox.calls();
                return std::find(calls.begin(), calls.end(), opened) != calls.end();
            }));
            // Logged as every command is.
            const std::string log =
                fixtures::readFile(sandbox.home + "/.local/state/tovik-installer/install.log");
            EXPECT_NE(log.find("\n== Open the download page\n$ xdg-open '" + page + "'"),
                      std::string::npos)
                << log;
        }

        fixtures::writeFile(sandbox.servedScript, original);
        tryAgainButton(window)->click();
        ASSERT_TRUE(run.toTheEnd());
        expectLines(linesOf(run), {
                                      {"\u2713  Get the tovik command line", label},
                                      {"installed: " + sandbox.home + "/.tovik/bin/tovik", grey},
                                      {"Done. You can close this window.", label},
                                      {pathAdvice + "\n" + lineToAdd, label, Kind::command},
                                  });
        EXPECT_EQ(window.exitStatus(), 0);
        std::filesystem::remove_all(sandbox.home + "/.tovik");
    }
}

// A network that answers with its sign-in page: the note says so, and the way on is the
// network, then Try Again; neither the command nor a new installer would help.
TEST_F(WindowRun, ASignInPageInPlaceOfTheScriptPointsAtTheNetwork) {
    fixtures::writeFile(sandbox.servedScript, "\n<!doctype html><title>Sign in</title>\n");
    auto environment = sandboxEnvironment({{"TOVIK_INSTALL_ONLY", "1"}});
    app_test::WindowRun run{StepRunner::StepSource([] { return steps(settingsAtStart()); }),
                            "https://tovik.dev/download"};
    ASSERT_TRUE(run.toTheEnd());

    expectLines(linesOf(run),
                {
                    {"\u2717  Get the tovik command line", label},
                    {"The network answered with a web page, such as a sign-in page, instead of "
                     "the install script from " +
                         installHost() + ".",
                     red},
                    {"Not finished. Once the network lets the script through, try again.", label},
                });
    EXPECT_EQ(copyButton(*run.window), nullptr);
    EXPECT_EQ(pageButton(*run.window), nullptr);
    EXPECT_NE(tryAgainButton(*run.window), nullptr);
}

} // namespace
