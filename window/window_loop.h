// The event loop around the installer window, and the exit status it ends with. Plain C++
// header.
#pragma once

#include "app/installer_view.h"

#include <functional>

namespace ui {

class InstallerWindow;

// Shows the window, runs work(window) on a worker thread and the event loop on this one until
// the loop ends; `stop` runs when the user stops a run before its end. Returns the window's
// exit status, whatever ended the loop: Close, or a quit request (the application menu, the
// Dock, a logout, QCoreApplication::quit()), which on its own would end the loop with 0 even
// after a failed run. A quit request during a run goes the way of the close box: `stop`.
int runWindowLoop(InstallerWindow& window, const std::function<void(InstallerView&)>& work,
                  const std::function<void()>& stop);

} // namespace ui
