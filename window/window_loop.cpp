#include "window/window_loop.h"

#include "window/installer_window.h"

#include <QApplication>

namespace ui {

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

} // namespace ui
