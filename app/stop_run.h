// Stopping a run before its end: the user closed the window or pressed Cancel, or a signal
// came (SIGINT, SIGTERM, SIGHUP).
#pragma once

// Ends the running command and everything it started in its session (SIGTERM, and SIGKILL to
// what is left after a grace period: running_command::stop), then the process: with the
// status of a run that did not finish, unless the latest run had ended with every step done.
// From any thread; safe inside a signal handler.
[[noreturn]] void stopRun();

// The runner records how each run ended, for a stop that comes afterwards.
void recordRunEnd(bool allDone);
