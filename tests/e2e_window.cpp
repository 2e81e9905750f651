// The real setup steps seen in the window itself: the lines a whole run leaves, in order,
// with their marks, notes and colours, for one run that succeeds and one that stops.
#include "app/installer.h"
#include "e2e_sandbox.h"
#include "fixtures/environment.h"
#include "platform/ui_qt.h"
#include "setup/install_settings.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace {

struct Line {
    std::string text;
    QColor color;
};

class WindowRun : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        platform::Application::shared();
    }

    // Runs the real steps in the sandbox until the Close button stands; the lines below the
    // heading, the button left out.
    std::vector<Line> runInWindow(const std::map<std::string, std::string>& flags) {
        std::map<std::string, std::string> extra = flags;
        extra["TOVIK_INSTALL_QUIT"] = "";
        std::deque<fixtures::ScopedVariable> environment;
        for (const std::string& assignment : sandbox.environment(extra)) {
            std::size_t equals = assignment.find('=');
            environment.emplace_back(assignment.substr(0, equals).c_str(),
                                     assignment.substr(equals + 1));
        }
        installer = std::make_shared<Installer>();
        platform::Application& app = platform::Application::shared();
        app.setDelegate(installer);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (platform::widgetOf(*installer->button())->isVisible())
                app.terminate();
        });
        poll.start(5);
        QTimer::singleShot(60000, [&] { app.terminate(); });
        app.run();
        app.setDelegate({});

        std::vector<Line> lines;
        for (const auto& view : installer->stack()->arrangedSubviews())
            if (auto* label = dynamic_cast<platform::LabelWidget*>(platform::widgetOf(*view)))
                lines.push_back(
                    {label->text().toStdString(), label->palette().color(QPalette::WindowText)});
        if (!lines.empty())
            lines.erase(lines.begin());
        return lines;
    }

    void SetUp() override { ASSERT_EQ(sandbox.problem(), ""); }

    e2e::Sandbox sandbox;
    std::shared_ptr<Installer> installer;
    const QColor label = platform::resolvedColor(platform::Color::label);
    const QColor grey = platform::resolvedColor(platform::Color::secondaryLabel);
    const QColor red = platform::resolvedColor(platform::Color::systemRed);
};

void expectLines(const std::vector<Line>& seen, const std::vector<Line>& expected) {
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].text, expected[i].text) << "line " << i;
        EXPECT_EQ(seen[i].color, expected[i].color) << seen[i].text;
    }
}

TEST_F(WindowRun, AWholeRunTicksEveryStep) {
    std::vector<Line> seen = runInWindow({{"TOVIK_STANDIN_FAIL_TRACK", "1"}});
    expectLines(seen,
                {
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
                    {"Done. You can close this window and put the installer in the Trash.", label},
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
            {"Not finished. In Terminal: " + installLine + " && tovik agent up", label},
        });
}

} // namespace
