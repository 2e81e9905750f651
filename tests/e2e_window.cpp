// The real setup steps seen in the window itself: the lines a whole run leaves, in order,
// with their marks, notes and colours, for one run that succeeds and one that stops.
#include "app_window_run.h"
#include "e2e_sandbox.h"
#include "fixtures/environment.h"
#include "setup/install_settings.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace {

using Kind = ui::StatusLine::Kind;

struct Line {
    std::string text;
    QColor color;
    // A label, or a text view where a word is too long for a line.
    Kind kind = Kind::label;
};

class WindowRun : public testing::Test {
  protected:
    static void SetUpTestSuite() { app_test::offscreenApplication(); }

    // Runs the real steps in the sandbox until the Close button stands; the status lines.
    std::vector<Line> runInWindow(const std::map<std::string, std::string>& flags) {
        std::map<std::string, std::string> extra = flags;
        extra["TOVIK_INSTALL_QUIT"] = "";
        std::deque<fixtures::ScopedVariable> environment;
        for (const std::string& assignment : sandbox.environment(extra)) {
            std::size_t equals = assignment.find('=');
            environment.emplace_back(assignment.substr(0, equals).c_str(),
                                     assignment.substr(equals + 1));
        }
        app_test::WindowRun run{Installer::StepSource(steps)};
        EXPECT_TRUE(run.toTheEnd());
        std::vector<Line> lines;
        for (const app_test::SeenLine& seen : run.lines())
            lines.push_back({seen.text, seen.color, seen.kind});
        return lines;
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

TEST_F(WindowRun, AWholeRunTicksEveryStep) {
    std::vector<Line> seen = runInWindow({{"TOVIK_STANDIN_FAIL_TRACK", "1"}});
    expectLines(seen, {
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
                      });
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
            {"Not finished. In Terminal:\n" + terminalCommand, label, Kind::command},
        });
}

} // namespace
