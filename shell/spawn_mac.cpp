#include "shell/spawn_system.h"

namespace spawn::system {

// Only the descriptors the file actions name reach the child, whoever opened the others.
short extraFlags() {
    return POSIX_SPAWN_CLOEXEC_DEFAULT;
}

bool closeFrom(posix_spawn_file_actions_t*, int) {
    return true;
}

} // namespace spawn::system
