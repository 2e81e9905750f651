// Stopping a run before its end: the user closed the window or pressed Cancel, or a signal
// came (SIGINT, SIGTERM, SIGHUP).
#pragma once

// Ends the running command and everything it started, then the process, with the status of
// a run that did not finish. From any thread; safe inside a signal handler.
[[noreturn]] void stopRun();
