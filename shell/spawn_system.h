// What starting a process takes that each system does its own way: keeping every descriptor
// that was not handed over out of the child. One file per system beside this header.
#pragma once

#include <spawn.h>

namespace spawn::system {

// Flags every spawn adds to its own.
short extraFlags();

// Adds to the actions the closing of every descriptor from `from` up, where the system has
// such an action; false when adding it failed.
bool closeFrom(posix_spawn_file_actions_t* actions, int from);

} // namespace spawn::system
