// The program's run in the installer window, reached without seeing the toolkit.
#pragma once

#include "app/installer_view.h"

#include <functional>
#include <string>

namespace ui {

// Whether a window can be opened. On Linux: X11 or Wayland is named in the environment, or
// QT_QPA_PLATFORM names a platform of the toolkit's (offscreen, say). A Mac always has one.
bool hasDisplay();

// Makes the application object (on the toolkit platform `qtPlatform` that checkDisplay
// chose; empty leaves the choice to the toolkit) and the window, shows it, runs work(window)
// on a worker thread and the event loop on this one. `stop` ends a run that the user stops
// before its end. Never returns.
[[noreturn]] void runInWindow(const std::function<void(InstallerView&)>& work,
                              const std::function<void()>& stop,
                              const std::string& qtPlatform = {});

} // namespace ui
