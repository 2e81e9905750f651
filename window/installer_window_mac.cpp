#include "window/installer_window_system.h"

namespace ui::system {

const double usualDefaultSize = 13;

const char* const heading = "Setting up tovik on this Mac";

} // namespace ui::system
