#include "window/window_front_end.h"

#include "platform/program.h"

#include "platform/instance_lock.h"
#include "window/bring_to_front.h"
#include "window/installer_window.h"
#include "window/window_loop.h"

#include <QApplication>
#include <QIcon>

#include <memory>

namespace ui {

namespace {

constexpr const char* kDesktopFileName = "dev.tovik.Installer";

} // namespace

struct WindowFrontEnd::Parts {
    // Made first, gone last.
    std::unique_ptr<QApplication> app;
    std::unique_ptr<InstallerWindow> window;
};

WindowFrontEnd::WindowFrontEnd(const std::string& qtPlatform, CannotStart cannotStart)
    : parts_(std::make_unique<Parts>()) {
    QGuiApplication::setApplicationName(platform::programName);
    QGuiApplication::setDesktopFileName(kDesktopFileName);
    parts_->app.reset(startToolkit(qtPlatform, cannotStart));
#ifndef __APPLE__
    // On a Mac the bundle's own icon stands in the Dock at every size; this would replace it.
    // data/dev.tovik.Installer.svg drawn at 128 pixels, which any build of the toolkit reads.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/dev.tovik.Installer.png")));
#endif
    parts_->window = std::make_unique<InstallerWindow>();
    // A copy started later brings this window to the front instead of running.
    bringToFrontWhenAsked(parts_->window.get(), platform::frontRequestPath());
}

WindowFrontEnd::~WindowFrontEnd() = default;

RunView& WindowFrontEnd::view() {
    return *parts_->window;
}

int WindowFrontEnd::run(bool closesWhenRunEnds, const std::function<void()>& stop) {
    parts_->window->setClosesWhenRunEnds(closesWhenRunEnds);
    return runWindowLoop(*parts_->window, stop);
}

} // namespace ui
