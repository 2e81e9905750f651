// What starting a process takes that each system does its own way: keeping every descriptor
// that was not handed over out of the child. One file per system beside this header.
#pragma once

#include <spawn.h>

namespace spawn::system {

// Keeps every descriptor from `from` up out of the child, whoever opened it: by an action
// added to `actions` or by a flag added to the spawn's `flags`, whichever the system has.
// False when adding it failed.
bool closeFrom(posix_spawn_file_actions_t* actions, short& flags, int from);

} // namespace spawn::system
