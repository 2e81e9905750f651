// Where the log of a run is kept, in words for the help text and the man page.
#pragma once

namespace log_location {

#ifdef __APPLE__
inline constexpr const char* described = "~/Library/Logs/tovik-installer/install.log";
// Where it is when the variable in `described` is unset; empty when nothing is variable.
inline constexpr const char* byDefault = "";
#else
inline constexpr const char* described = "$XDG_STATE_HOME/tovik-installer/install.log";
inline constexpr const char* byDefault = "~/.local/state/tovik-installer/install.log";
#endif

} // namespace log_location
