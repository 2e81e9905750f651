// The toolkit and the installer window, for an entry point that sees no toolkit: the event loop
// around the window, and a later copy's request that brings it to the front. Plain C++ header.
#pragma once

#include "app/run_view.h"
#include "window/display_check.h"

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace ui {

class InstallerWindow;

class WindowFrontEnd {
  public:
    // Makes the application object on the toolkit platform that checkDisplay chose (empty
    // leaves the choice to the toolkit; one that fails to start although the check passed goes to
    // cannotStart) and the window, not shown yet, which from now on
    // brings itself to the front when a later copy asks.
    WindowFrontEnd(const std::string& qtPlatform, CannotStart cannotStart);
    // Tears the window and the toolkit down in order: that is when the toolkit hands what was
    // copied to the desktop's clipboard manager.
    ~WindowFrontEnd();
    WindowFrontEnd(const WindowFrontEnd&) = delete;
    WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;

    // The window as the run's view, told from any thread.
    RunView& view();

    // Shows the window and runs the event loop until the window is done with (runWindowLoop);
    // with closesWhenRunEnds, as soon as the run has ended. `stop` ends a run that the user
    // stops before its end. Returns 0 when every step succeeded, 1 otherwise.
    int run(bool closesWhenRunEnds, const std::function<void()>& stop);

  private:
    // Made first, gone last.
    std::unique_ptr<QApplication> app_;
    std::unique_ptr<InstallerWindow> window_;
};

// Shows the window and runs the event loop on this thread until the window is done with: Close
// or the close box after the run, the run's end itself when the window closes as it ends, or a
// quit request (the application menu, the Dock, a logout, QCoreApplication::quit()), which on
// its own would end the loop with 0 even after a failed run. Returns the window's exit status.
// `stop` runs when the user stops a run before its end (Cancel, the close box, a quit request
// during the run), and ends the process.
int runWindowLoop(InstallerWindow& window, const std::function<void()>& stop);

// The running copy's side of one copy at a time: brings the window to the front whenever a
// later copy asks at `path` (platform::askToBringWindowToFront), for as long as the window
// lasts; nothing when the path is empty or cannot be listened at.
void bringToFrontWhenAsked(QWidget* window, const std::string& path);

} // namespace ui
