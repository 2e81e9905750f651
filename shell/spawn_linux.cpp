#include "shell/spawn_system.h"

namespace spawn::system {

// glibc 2.34 and later; it also catches descriptors that other code opened without
// close-on-exec.
bool closeFrom(posix_spawn_file_actions_t* actions, short&, int from) {
    return posix_spawn_file_actions_addclosefrom_np(actions, from) == 0;
}

} // namespace spawn::system
