#include "window/window_front_end.h"

#include "platform/instance_lock.h"
#include "platform/program.h"
#include "window/installer_window.h"
#include "window/window_front_end_system.h"

#include <QApplication>
#include <QSocketNotifier>

#include <memory>

namespace ui {

namespace {

constexpr const char* kDesktopFileName = "dev.tovik.Installer";

} // namespace

void bringToFrontWhenAsked(QWidget* window, const std::string& path) {
    if (path.empty())
        return;
    const int listener = platform::listenForFrontRequests(path);
    if (listener < 0)
        return;
    auto* requests = new QSocketNotifier(qintptr(listener), QSocketNotifier::Read, window);
    QObject::connect(requests, &QObject::destroyed,
                     [listener] { platform::stopListening(listener); });
    QObject::connect(requests, &QSocketNotifier::activated, window, [listener, window] {
        if (!platform::takeFrontRequests(listener))
            return;
        window->showNormal();
        window->raise();
        window->activateWindow();
    });
}

WindowFrontEnd::WindowFrontEnd(const std::string& qtPlatform, CannotStart cannotStart) {
    QGuiApplication::setApplicationName(platform::programName);
    QGuiApplication::setDesktopFileName(kDesktopFileName);
    app_.reset(startToolkit(qtPlatform, cannotStart));
    system::setProgramIcon();
    window_ = std::make_unique<InstallerWindow>();
    // A copy started later brings this window to the front instead of running.
    bringToFrontWhenAsked(window_.get(), platform::frontRequestPath());
}

WindowFrontEnd::~WindowFrontEnd() = default;

RunView& WindowFrontEnd::view() {
    return *window_;
}

int runWindowLoop(InstallerWindow& window, const std::function<void()>& stop) {
    // The window ends the program, never the last window closing on its own.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&window, &InstallerWindow::stopRequested, stop);
    QObject::connect(&window, &QDialog::finished,
                     [&window] { QCoreApplication::exit(window.exitStatus()); });
    window.show();
    window.raise();
    window.activateWindow();
    QApplication::exec();
    // What exec() returns is the last exit() asked for: a quit request closes the window (which
    // asks for the window's status) and then asks for 0 on its own.
    return window.exitStatus();
}

int WindowFrontEnd::run(bool closesWhenRunEnds, const std::function<void()>& stop) {
    window_->setClosesWhenRunEnds(closesWhenRunEnds);
    return runWindowLoop(*window_, stop);
}

} // namespace ui
