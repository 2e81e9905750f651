// Finding an installed tool: the known install locations in order, then the login shell's
// look-up, whose answer comes apart from whatever the shell's start-up files print.
#pragma once

#include "setup/effects.h"

#include <optional>
#include <string>

// The tool's path, or nothing. The system-wide locations and the login shell's look-up are
// skipped when TOVIK_INSTALL_FRESH is "1"; the flag and the home directory are read per call.
std::optional<std::string> findTovik(Effects& effects);
