#include "window/window_front_end.h"

#include "platform/instance_lock.h"
#include "window/bring_to_front.h"
#include "window/display_check.h"
#include "window/icon_pixels.h"
#include "window/installer_window.h"
#include "window/window_loop.h"

#include <QApplication>
#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QPainter>

#include <memory>

namespace ui {

namespace {

constexpr const char* kDesktopFileName = "dev.tovik.Installer";

// Makes the icon only when a window system asks for its pixels; a platform that shows no
// icons (the offscreen one) is spared even that.
class DeferredIconEngine final : public QIconEngine {
  public:
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        if (icon_.isNull()) {
            const QImage pixels(reinterpret_cast<const uchar*>(iconPixels), iconSize, iconSize,
                                QImage::Format_ARGB32_Premultiplied);
            icon_ = QIcon(QPixmap::fromImage(pixels));
        }
        return icon_.pixmap(size, mode, state);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QIconEngine* clone() const override { return new DeferredIconEngine; }

  private:
    QIcon icon_;
};

} // namespace

struct WindowFrontEnd::Parts {
    // Made first, gone last.
    std::unique_ptr<QApplication> app;
    std::unique_ptr<InstallerWindow> window;
};

WindowFrontEnd::WindowFrontEnd(const std::string& qtPlatform, CannotStart cannotStart)
    : parts_(std::make_unique<Parts>()) {
    QGuiApplication::setApplicationName("tovik-installer");
    QGuiApplication::setDesktopFileName(kDesktopFileName);
    parts_->app.reset(startToolkit(qtPlatform, cannotStart));
#ifndef __APPLE__
    // On a Mac the bundle's own icon stands in the Dock at every size; this would replace it.
    QApplication::setWindowIcon(QIcon(new DeferredIconEngine));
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
