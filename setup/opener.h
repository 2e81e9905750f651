// The system's commands for opening a file with a named app, and with its default handler,
// and opening a web page with the latter.
#pragma once

#include <string>
#include <string_view>

namespace opener {

#ifdef __APPLE__
inline constexpr std::string_view withApp = "open -b";
inline constexpr std::string_view withDefault = "open";
#else
// Desktop-entry ids are reverse-DNS names, like the Mac's bundle identifiers.
inline constexpr std::string_view withApp = "gtk-launch";
inline constexpr std::string_view withDefault = "xdg-open";
#endif

// The command line that opens the address in the user's browser. It waits neither for the
// opener nor for the browser, and succeeds when the opener could be started.
std::string openAddressLine(const std::string& address);

} // namespace opener
