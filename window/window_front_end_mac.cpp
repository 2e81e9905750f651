#include "window/window_front_end_system.h"

namespace ui::system {

// The bundle's own icon stands in the Dock at every size; one set here would replace it.
void setProgramIcon() {}

} // namespace ui::system
