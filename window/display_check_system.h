// What the display check leaves to each system once the toolkit has started. One file per
// system beside window/display_check.h.
#pragma once

namespace ui::system {

// The toolkit has a connection of its own to the display: whatever the check kept open for it
// can go.
void toolkitConnected();

} // namespace ui::system
