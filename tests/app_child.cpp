// The installer's entry point with a step list of its own, run as a child process by the
// tests of how the process ends. Test hooks, read from the environment:
//   APP_CHILD_STEPS     comma-separated steps: "ok", "fail", "block" (waits 10 s, then ok),
//                       or "command": runs APP_CHILD_COMMAND_<its number> through the shell
//                       runner, ok when that succeeds
//   APP_CHILD_NOTE      the note of a failing step, instead of "broke"
//   APP_CHILD_ADVICE    when set, after a whole run: the tool is in ~/.tovik/bin, where a new
//                       Terminal window's zsh does not look
//   APP_CHILD_CLOSE_MS  closes the window this many milliseconds after the application has
//                       started, printing "closing" just before
//   APP_CHILD_STOP_WHEN a file's path: once it exists, the window is closed with its close box,
//                       or Cancel is pressed when APP_CHILD_STOP_BY is "cancel"
//   APP_CHILD_BESIDE    a command line run through the shell runner on a thread of its own as
//                       the steps start, as the download page's opener runs beside a step
// With a window it prints "button" once the Close button is on screen.
#include "entry/run_installer.h"
#include "setup/path_advice.h"
#include "shell/shell.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

std::vector<Step> stepsFromEnvironment() {
    if (const char* beside = std::getenv("APP_CHILD_BESIDE"))
        std::thread([line = std::string(beside)] { shell(line); }).detach();
    std::vector<Step> list;
    const char* listed = std::getenv("APP_CHILD_STEPS");
    const char* failNote = std::getenv("APP_CHILD_NOTE");
    const std::string note = failNote != nullptr ? failNote : "broke";
    std::istringstream words(listed != nullptr ? listed : "");
    std::string word;
    int number = 0;
    while (std::getline(words, word, ',')) {
        const std::string title = "step " + std::to_string(++number);
        if (word == "ok")
            list.push_back(Step{title, [](Effects&) { return StepOutcome{true, "fine"}; }});
        else if (word == "fail")
            list.push_back(Step{title, [note](Effects&) { return StepOutcome{false, note}; }});
        else if (word == "block")
            list.push_back(Step{title, [](Effects&) {
                                    std::this_thread::sleep_for(std::chrono::seconds(10));
                                    return StepOutcome{true, "woke"};
                                }});
        else if (word == "command")
            list.push_back(Step{title, [number](Effects& effects) {
                                    const char* line = std::getenv(
                                        ("APP_CHILD_COMMAND_" + std::to_string(number)).c_str());
                                    const ShellResult result =
                                        effects.shell(line != nullptr ? line : "");
                                    return StepOutcome{result.ok, lastLine(result.out)};
                                }});
    }
    if (std::getenv("APP_CHILD_ADVICE") != nullptr && !list.empty())
        list.back().onceAllDone = [](Effects&) {
            return std::optional<PathAdvice>(
                PathAdvice{"~/.tovik/bin", "~/.zshrc", "export PATH=\"$HOME/.tovik/bin:$PATH\""});
        };
    return list;
}

void say(const char* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}

QWidget* installerWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isWindow() && widget->windowTitle() == "Install tovik")
            return widget;
    return nullptr;
}

// As the user would stop a run in progress: the close box, or Cancel.
void stopWhenFileAppears(const std::string& trigger) {
    const char* by = std::getenv("APP_CHILD_STOP_BY");
    const bool cancel = by != nullptr && std::string(by) == "cancel";
    auto* poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, [poll, trigger, cancel] {
        QWidget* window = installerWindow();
        if (window == nullptr || access(trigger.c_str(), F_OK) != 0)
            return;
        poll->stop();
        if (!cancel) {
            window->close();
            return;
        }
        for (auto* button : window->findChildren<QPushButton*>())
            if (button->text() == "Cancel" && button->isVisible())
                button->click();
    });
    poll->start(10);
}

// Runs as soon as the entry point has made the application object.
void watchTheWindow() {
    auto* watch = new QTimer(QCoreApplication::instance());
    QObject::connect(watch, &QTimer::timeout, [watch] {
        QWidget* window = installerWindow();
        for (auto* button : window ? window->findChildren<QPushButton*>() : QList<QPushButton*>())
            if (button->text() == "Close" && button->isVisible()) {
                say("button");
                watch->stop();
            }
    });
    watch->start(5);

    if (const char* trigger = std::getenv("APP_CHILD_STOP_WHEN"))
        stopWhenFileAppears(trigger);

    if (const char* closeAfter = std::getenv("APP_CHILD_CLOSE_MS")) {
        QTimer::singleShot(std::atoi(closeAfter), [] {
            say("closing");
            if (QWidget* window = installerWindow())
                window->close();
        });
    }
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchTheWindow)

int main(int argc, char** argv) {
    return runInstaller(argc, argv, stepsFromEnvironment);
}
