#include "shell/spawn_system.h"

namespace spawn::system {

// Only the descriptors the file actions name reach the child, whoever opened the others; those
// below `from` are all named.
bool closeFrom(posix_spawn_file_actions_t*, short& flags, int) {
    flags |= POSIX_SPAWN_CLOEXEC_DEFAULT;
    return true;
}

} // namespace spawn::system
