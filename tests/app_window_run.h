// Runs the step runner against a real installer window inside the test program, on Qt's
// offscreen platform: the run on a worker thread of its own (a try again on the runner's), the
// event loop on the test's thread until a condition holds.
#pragma once

#include "app/installer.h"
#include "window/installer_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QThread>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace app_test {

// The test program's one application object, made on first use; never destroyed, as in the
// installer itself.
inline QApplication& offscreenApplication() {
    static int argc = 1;
    static char name[] = "tovik-installer-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return new QApplication(argc, argv);
    }();
    return *app;
}

// Runs the event loop until `done` holds or the time is up; whether it holds.
inline bool runEventsUntil(const std::function<bool()>& done, int limitMs = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

struct SeenLine {
    std::string text;
    QColor color;
    double pointSize = 0;
    ui::StatusLine::Kind kind = ui::StatusLine::Kind::label;
};

class WindowRun {
  public:
    explicit WindowRun(Installer::StepSource stepSource, std::string page = downloadPage)
        : window((offscreenApplication(), std::make_unique<ui::InstallerWindow>())) {
        window->show();
        installer_ = std::make_unique<Installer>(*window, stepSource, page);
        worker_ = std::thread([this] {
            installer_->run();
            finished_ = true;
        });
    }

    explicit WindowRun(std::vector<Step> list)
        : WindowRun(Installer::StepSource([list] { return list; })) {}

    // The worker may still be waiting for the main thread: the loop runs until it is done. A
    // try again has shown its end by the time a test is over.
    ~WindowRun() {
        runEventsUntil([this] { return finished_.load(); }, 60000);
        worker_.join();
        installer_.reset();
    }

    WindowRun(const WindowRun&) = delete;
    WindowRun& operator=(const WindowRun&) = delete;

    // Until Close is offered and the window has been laid out for it.
    bool toTheEnd(int limitMs = 60000) {
        const bool ended = runEventsUntil(
            [this] { return window->closeButton() && window->closeButton()->isVisible(); },
            limitMs);
        QCoreApplication::processEvents();
        return ended;
    }

    std::vector<SeenLine> lines() const {
        std::vector<SeenLine> seen;
        for (std::size_t i = 0; i < window->lineCount(); ++i) {
            const ui::StatusLine* line = window->statusLine(i);
            seen.push_back({line->text().toStdString(), line->shownColor(),
                            line->font().pointSizeF(), line->kind()});
        }
        return seen;
    }

    std::unique_ptr<ui::InstallerWindow> window;

  private:
    std::unique_ptr<Installer> installer_;
    std::atomic<bool> finished_ = false;
    std::thread worker_;
};

} // namespace app_test
