#include "window/run_in_window.h"

#include "app/exit_status.h"
#include "platform/instance_lock.h"
#include "platform/process.h"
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

void runInWindow(const std::function<void(InstallerView&)>& work, const std::function<void()>& stop,
                 const std::string& qtPlatform) {
    QGuiApplication::setApplicationName("tovik-installer");
    QGuiApplication::setDesktopFileName(kDesktopFileName);
    int status = exit_status::notFinished;
    {
        // Torn down in order once the run is over (the worker has finished by then): that is
        // when the toolkit hands what was copied to the desktop's clipboard manager. A run
        // stopped before its end never comes here: `stop` ends the process.
        const std::unique_ptr<QApplication> app(startToolkit(qtPlatform));
#ifndef __APPLE__
        // On a Mac the bundle's own icon stands in the Dock at every size; this would replace
        // it.
        QApplication::setWindowIcon(QIcon(new DeferredIconEngine));
#endif
        InstallerWindow window;
        // A copy started later brings this window to the front instead of running.
        answerLaterCopies(&window, platform::instanceSocketPath());
        status = runWindowLoop(window, work, stop);
    }
    platform::endProcess(status);
}

} // namespace ui
