// The event loop around the installer window, and the exit status it ends with. Plain C++
// header.
#pragma once

#include <functional>

namespace ui {

class InstallerWindow;

// Shows the window and runs the event loop on this thread until the window is done with: Close
// or the close box after the run, the run's end itself when the window closes as it ends, or a
// quit request (the application menu, the Dock, a logout, QCoreApplication::quit()), which on
// its own would end the loop with 0 even after a failed run. Returns the window's exit status.
// `stop` runs when the user stops a run before its end (Cancel, the close box, a quit request
// during the run), and ends the process.
int runWindowLoop(InstallerWindow& window, const std::function<void()>& stop);

} // namespace ui
