// Whether an X11 or a Wayland display answers, asked the way the toolkit's own platform
// plugins ask: through libxcb and libwayland-client, loaded only for the question (a system
// without the library has no plugin that could use the display either).
#pragma once

#include <string>

namespace platform {

// `name` as DISPLAY holds it (":0", "host:10.0"); empty asks about DISPLAY itself. A display
// that answers keeps this connection until releaseDisplayProbes(): an X server that has no
// other client starts afresh when its last one leaves, and the toolkit's own connection would
// wait for that.
bool x11DisplayAnswers(const std::string& name);

// Closes what the probes kept open, once the toolkit has its own connection (or none is
// wanted).
void releaseDisplayProbes();

// `name` as WAYLAND_DISPLAY holds it (a socket in XDG_RUNTIME_DIR, or a path); empty asks
// about WAYLAND_DISPLAY itself, or "wayland-0" when that is unset too.
bool waylandDisplayAnswers(const std::string& name);

} // namespace platform
