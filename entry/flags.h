// The environment flags through which scripts run the installer unattended. Each is on when
// its value is exactly "1" (platform::environmentFlag); the program's entry reads them once.
#pragma once

namespace flags {

// End the process once the run is over: status 0 when every step succeeded, 1 otherwise.
inline constexpr const char* quit = "TOVIK_INSTALL_QUIT";
// Run only the first step.
inline constexpr const char* onlyFirstStep = "TOVIK_INSTALL_ONLY";
// Count the tool as present only in the home's install locations.
inline constexpr const char* freshInstall = "TOVIK_INSTALL_FRESH";

} // namespace flags
