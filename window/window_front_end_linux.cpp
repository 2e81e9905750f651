#include "window/window_front_end_system.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

namespace ui::system {

// data/dev.tovik.Installer.svg drawn at 128 pixels, which any build of the toolkit reads. Read
// as the PNG it is: left to guess, the toolkit loads every image plugin it has to ask each,
// which costs more than the rest of the window's start.
void setProgramIcon() {
    QImageReader icon(QStringLiteral(":/icons/dev.tovik.Installer.png"), "png");
    icon.setAutoDetectImageFormat(false);
    QApplication::setWindowIcon(QPixmap::fromImage(icon.read()));
}

} // namespace ui::system
