/*
 * Linux gives the modification time, nanoseconds included, in the stat field st_mtim.
 */
#include "platform/files_system.h"

namespace platform::system {

timespec modificationTimeOf(const struct stat& info) {
    return info.st_mtim;
}

} // namespace platform::system
