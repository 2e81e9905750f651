/*
 * Both lookups hand xdgFolder a variable's name and a fallback path.
 */
#include "platform/user_folders.h"

#include "platform/files.h"

namespace platform {

std::string logsFolder() {
    return xdgFolder("XDG_STATE_HOME", "/.local/state");
}

std::optional<std::string> userDirsFile() {
    if (homeDirectory().empty())
        return std::nullopt;
    const std::string config = xdgFolder("XDG_CONFIG_HOME", "/.config");
    // A config folder of "/" would otherwise give "//user-dirs.dirs".
    return (config == "/" ? "" : config) + "/user-dirs.dirs";
}

} // namespace platform
