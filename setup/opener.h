// The system's commands for opening a file with a named app, and with its default handler,
// and opening a web page with the latter.
#pragma once

#include <string>
#include <string_view>

namespace opener {

// Each system's own, in opener_mac.cpp and opener_linux.cpp.
extern const std::string_view withApp;
extern const std::string_view withDefault;

// Opens the address in the user's browser; whether the opener could be started. Waits
// neither for the opener nor for the browser.
bool openAddress(const std::string& address);

} // namespace opener
