// The installer's entry point with a step list of its own, run as a child process by the
// tests of how the process ends. Test hooks, read from the environment:
//   APP_CHILD_STEPS     comma-separated steps: "ok", "fail", or "block" (waits 10 s, then ok)
//   APP_CHILD_CLOSE_MS  closes the window this many milliseconds after the loop has started,
//                       printing "closing" just before
// It prints "button" once the Close button is on screen.
#include "app/installer.h"
#include "platform/process.h"
#include "platform/ui_qt.h"

#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <thread>

namespace {

std::vector<Step> stepsFromEnvironment() {
    std::vector<Step> list;
    const char* listed = std::getenv("APP_CHILD_STEPS");
    std::istringstream words(listed != nullptr ? listed : "");
    std::string word;
    int number = 0;
    while (std::getline(words, word, ',')) {
        const std::string title = "step " + std::to_string(++number);
        if (word == "ok")
            list.push_back(makeStep(title, [] { return StepOutcome{true, "fine"}; }));
        else if (word == "fail")
            list.push_back(makeStep(title, [] { return StepOutcome{false, "broke"}; }));
        else if (word == "block")
            list.push_back(makeStep(title, [] {
                std::this_thread::sleep_for(std::chrono::seconds(10));
                return StepOutcome{true, "woke"};
            }));
    }
    return list;
}

void say(const char* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}

} // namespace

int main() {
    platform::Application& app = platform::Application::shared();
    auto delegate = std::make_shared<Installer>(stepsFromEnvironment);
    app.setDelegate(delegate);
    app.setActivationPolicy(platform::ActivationPolicy::regular);

    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* button = platform::widgetOf(*delegate->button());
        if (button != nullptr && button->isVisible()) {
            say("button");
            watch.stop();
        }
    });
    watch.start(5);

    if (const char* closeAfter = std::getenv("APP_CHILD_CLOSE_MS")) {
        QTimer::singleShot(std::atoi(closeAfter), [&] {
            say("closing");
            platform::widgetOf(*delegate->window())->close();
        });
    }

    app.run();
    platform::endProcess(0);
}
