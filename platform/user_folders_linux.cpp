#include "platform/user_folders.h"

#include "platform/files.h"
#include "platform/process.h"

namespace platform {

namespace {

// An XDG base folder: the variable when it holds an absolute path, else its default in the
// home.
std::string xdgFolder(const char* variable, std::string_view inHome) {
    std::string configured = environmentValue(variable).value_or("");
    if (configured.starts_with('/'))
        return configured;
    return inHomeDirectory(inHome);
}

} // namespace

std::string logsFolder() {
    return xdgFolder("XDG_STATE_HOME", "/.local/state");
}

std::optional<std::string> userDirsFile() {
    if (homeDirectory().empty())
        return std::nullopt;
    const std::string config = xdgFolder("XDG_CONFIG_HOME", "/.config");
    return (config == "/" ? "" : config) + "/user-dirs.dirs";
}

} // namespace platform
