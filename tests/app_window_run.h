// Runs the step runner against a real installer window inside the test program, on Qt's
// offscreen platform: the run on a worker thread of its own (a try again on the runner's), the
// event loop on the test's thread until a condition holds.
#pragma once

#include "app/step_runner.h"
#include "entry/built_in_settings.h"
#include "fixtures/temp_dir.h"
#include "window/installer_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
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
        // Qt warns in every test without a private runtime folder, as where no one logged in.
        if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
            static const fixtures::TempDir runtime("runtime");
            setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
        }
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

// The window's parts, found as the user finds them: by their titles and names, the status
// lines in the order they stand.
namespace parts {

// The heading, the window's first label.
inline QLabel* headingLabel(const QWidget& window) {
    return window.findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
}

inline QScrollArea* scrollArea(const QWidget& window) {
    return window.findChild<QScrollArea*>();
}

// The button with this title; with `hiddenToo`, one the window has hidden as well (else such a
// button is on its way out after a try again).
inline QPushButton* button(const QWidget& window, const QString& title, bool hiddenToo = false) {
    for (QPushButton* shown : window.findChildren<QPushButton*>())
        if (shown->text() == title && (hiddenToo || !shown->isHidden()))
            return shown;
    return nullptr;
}

// Cancel stays in the window after the run, hidden.
inline QPushButton* cancelButton(const QWidget& window) {
    return button(window, "Cancel", true);
}
inline QPushButton* closeButton(const QWidget& window) {
    return button(window, "Close");
}
inline QPushButton* copyButton(const QWidget& window) {
    return button(window, "Copy Command");
}
inline QPushButton* copyLineButton(const QWidget& window) {
    return button(window, "Copy Line");
}
inline QPushButton* pageButton(const QWidget& window) {
    return button(window, "Open Download Page");
}
inline QPushButton* detailsButton(const QWidget& window) {
    return button(window, "Details");
}
inline QPushButton* tryAgainButton(const QWidget& window) {
    return button(window, "Try Again");
}

// The failed step's output, which Details shows, and the log's path under it.
inline QPlainTextEdit* detailsView(const QWidget& window) {
    return window.findChild<QPlainTextEdit*>();
}
inline ui::StatusLine* logPathLine(const QWidget& window) {
    const QPlainTextEdit* details = detailsView(window);
    return details != nullptr ? details->parentWidget()->findChild<ui::StatusLine*>() : nullptr;
}

// The time beside the running step, named for assistive technologies.
inline QLabel* busyIndicator(const QWidget& window) {
    for (QLabel* label : window.findChildren<QLabel*>())
        if (label->accessibleName() == "Working")
            return label;
    return nullptr;
}

// Top to bottom: the steps' lines in the scroll area, each made as it came, then the final
// line, which stands in the window itself, once the run has ended.
inline std::vector<ui::StatusLine*> statusLines(const QWidget& window) {
    std::vector<ui::StatusLine*> lines;
    for (ui::StatusLine* line : scrollArea(window)->widget()->findChildren<ui::StatusLine*>())
        lines.push_back(line);
    for (ui::StatusLine* line : window.findChildren<ui::StatusLine*>(Qt::FindDirectChildrenOnly))
        if (!line->isHidden())
            lines.push_back(line);
    return lines;
}
inline std::size_t lineCount(const QWidget& window) {
    return statusLines(window).size();
}
inline ui::StatusLine* statusLine(const QWidget& window, std::size_t index) {
    return statusLines(window).at(index);
}

} // namespace parts

struct SeenLine {
    std::string text;
    QColor color;
    double pointSize = 0;
    ui::StatusLine::Kind kind = ui::StatusLine::Kind::label;
};

class WindowRun {
  public:
    explicit WindowRun(StepRunner::StepSource stepSource,
                       std::string page = builtInSettings().downloadPage)
        : window((offscreenApplication(), std::make_unique<ui::InstallerWindow>())) {
        window->show();
        InstallSettings settings = builtInSettings();
        settings.downloadPage = std::move(page);
        installer_ = std::make_unique<StepRunner>(*window, stepSource, settings);
        worker_ = std::thread([this] {
            installer_->run();
            finished_ = true;
        });
    }

    explicit WindowRun(std::vector<Step> list)
        : WindowRun(StepRunner::StepSource([list] { return list; })) {}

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
            [this] {
                const QPushButton* close = parts::closeButton(*window);
                return close != nullptr && close->isVisible();
            },
            limitMs);
        QCoreApplication::processEvents();
        return ended;
    }

    std::vector<SeenLine> lines() const {
        std::vector<SeenLine> seen;
        for (const ui::StatusLine* line : parts::statusLines(*window))
            seen.push_back({line->text().toStdString(), line->palette().color(QPalette::Text),
                            line->font().pointSizeF(), line->kind()});
        return seen;
    }

    std::unique_ptr<ui::InstallerWindow> window;

  private:
    std::unique_ptr<StepRunner> installer_;
    std::atomic<bool> finished_ = false;
    std::thread worker_;
};

} // namespace app_test
