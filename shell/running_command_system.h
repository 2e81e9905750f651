// What ending the running commands takes that each system does its own way. One file per
// system beside this header.
#pragma once

namespace running_command::system {

// From now on a process that a command's shell leaves behind as it ends becomes a child of
// this process instead of the system's first process, so a stop can reap it and tell when a
// session is empty. Async-signal-safe. Only where the system has such a call (Linux); a Mac's
// launchd reaps what it inherits at once, so its sessions empty all the same.
void adoptOrphans();

} // namespace running_command::system
