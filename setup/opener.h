// The system's commands for opening a file with a named app, and with its default handler,
// and opening a web page with the latter.
#pragma once

#include <string>
#include <string_view>

namespace opener {

// Each system's own, in opener_mac.cpp and opener_linux.cpp.
extern const std::string_view withApp;
extern const std::string_view withDefault;

// The command line that opens the address in the user's browser. It waits neither for the
// opener nor for the browser, and succeeds when the opener could be started.
std::string openAddressLine(const std::string& address);

} // namespace opener
