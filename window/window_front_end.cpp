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

WindowFrontEnd::WindowFrontEnd(const std::string& qtPlatform, CannotStart cannotStart) {
    QGuiApplication::setApplicationName(platform::programName);
    QGuiApplication::setDesktopFileName(kDesktopFileName);
    app_.reset(startToolkit(qtPlatform, cannotStart));
#ifndef __APPLE__
    // On a Mac the bundle's own icon stands in the Dock at every size; this would replace it.
    // data/dev.tovik.Installer.svg drawn at 128 pixels, which any build of the toolkit reads.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/dev.tovik.Installer.png")));
#endif
    window_ = std::make_unique<InstallerWindow>();
    // A copy started later brings this window to the front instead of running.
    bringToFrontWhenAsked(window_.get(), platform::frontRequestPath());
}

WindowFrontEnd::~WindowFrontEnd() = default;

RunView& WindowFrontEnd::view() {
    return *window_;
}

int WindowFrontEnd::run(bool closesWhenRunEnds, const std::function<void()>& stop) {
    window_->setClosesWhenRunEnds(closesWhenRunEnds);
    return runWindowLoop(*window_, stop);
}

} // namespace ui
