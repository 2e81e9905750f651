// The process environment and the on/off flags read from it.
#pragma once

#include <optional>
#include <string>

namespace platform {

std::optional<std::string> environmentValue(const char* name);

// On exactly when the variable holds the one-character text "1"; read at each call.
bool environmentFlag(const char* name);

} // namespace platform
