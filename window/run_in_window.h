// The program's run in the installer window, reached without seeing the toolkit.
#pragma once

#include "app/installer_view.h"

#include <functional>
#include <string>

namespace ui {

// Makes the application object (on the toolkit platform `qtPlatform` that checkDisplay
// chose; empty leaves the choice to the toolkit) and the window, shows it, runs work(window)
// on a worker thread and the event loop on this one. `stop` ends a run that the user stops
// before its end; once the run is over, closing the window or a quit request ends the
// program through the toolkit's normal shutdown, with status 0 when every step succeeded and 1
// otherwise. Never returns.
[[noreturn]] void runInWindow(const std::function<void(InstallerView&)>& work,
                              const std::function<void()>& stop,
                              const std::string& qtPlatform = {});

} // namespace ui
