// The sessions of the commands that the shell runner is running, kept where a stop can reach
// them from any thread or from a signal handler, and the stop itself. Each command has a slot
// of its own from its start until its shell has been reaped, so a command started beside the
// step (a page opener) never hides the step's, nor one whose output has already ended.
#pragma once

#include <optional>
#include <sys/types.h>

namespace running_command {

using Slot = int;

// Shell runner side, on the thread that runs the command. Until started(), the stop signals
// wait on this thread, and a stop on another waits for the child's session to be known, so a
// command spawned just as a stop comes is never left behind. The slot the command will hold,
// or nothing when a stop has already come (then nothing may be started, started() does not
// follow, and this returns only once the stop is over).
std::optional<Slot> aboutToStart();

// The spawn is over: `session` is the new command's, or nothing when it could not be started
// (then its slot is free again).
void started(Slot slot, std::optional<pid_t> session);

// Called once the shell has ended but before it is reaped, so its number cannot have been
// handed out again: a stop from here on leaves its session alone, and so whatever the command
// left running. Whether the shell may now be reaped: false once a stop has come, as a stop
// may still be signalling that number (it reaps the shell itself); the process is ending
// then, and this returns only once the stop is over.
bool releaseBeforeReaping(Slot slot);

// SIGTERM to the whole session of every running command; then, once each session is empty
// or after a grace period of two seconds, SIGKILL to those that are not. Returns when that is
// done; afterwards no command starts, and a thread of the runner's that gets to a command's
// start or end meanwhile waits until the stop has returned (as does a second stop), so that
// nothing it does next comes before a process that ends after the stop. A process that left
// its session (a daemon started with setsid) is beyond reach. Async-signal-safe; from any
// thread.
void stop();

} // namespace running_command
