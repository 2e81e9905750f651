// The process group of the command that the shell runner is running, kept where a stop can
// reach it from any thread or from a signal handler, and the stop itself.
#pragma once

#include <sys/types.h>

namespace running_command {

// Shell runner side, on the thread that runs the command. Until started() or notStarted(),
// the stop signals wait on this thread, and a stop on another waits for the child's group
// to be known, so a command spawned just as a stop comes is never left behind. False when
// a stop has already come: then nothing may be started (and neither call follows).
bool aboutToStart();
void started(pid_t group);
void notStarted();
// The command has ended (its shell was waited for, or its output closed): a stop from here
// on leaves its group alone, and so whatever the command left running.
void finished();

// SIGTERM to the running command's whole process group, if one runs, without waiting for
// it to end; afterwards no command starts. Async-signal-safe; from any thread.
void stop();

} // namespace running_command
