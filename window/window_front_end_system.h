// What the front end does each system's own way as the toolkit starts. One file per system
// beside this header. Plain C++ header.
#pragma once

namespace ui::system {

// Gives the program's windows its icon, where the system does not show the icon of its own
// accord; once the application object exists.
void setProgramIcon();

} // namespace ui::system
