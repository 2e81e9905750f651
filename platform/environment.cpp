/*
 * Copies variables out of the environment, keeping unset apart from empty.
 */
#include "platform/environment.h"

#include <cstdlib>

namespace platform {

std::optional<std::string> environmentValue(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

bool environmentFlag(const char* name) {
    // An empty optional never equals text, so unset means off.
    return environmentValue(name) == "1";
}

} // namespace platform
