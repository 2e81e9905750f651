#include "window/installer_window_system.h"

namespace ui::system {

const double usualDefaultSize = 12;

const char* const heading = "Setting up tovik on this computer";

} // namespace ui::system
