/*
 * Neither answer consults the XDG variables; logs go under the home directory.
 */
#include "platform/user_folders.h"

#include "platform/files.h"

namespace platform {

std::string logsFolder() {
    return inHomeDirectory("/Library/Logs");
}

std::optional<std::string> userDirsFile() {
    return std::nullopt;
}

} // namespace platform
