// The program's one way in, shared by main, the window benchmark and the test child program:
// the one place that sees every layer.
#pragma once

#include "app/step_runner.h"

// Answers the command line; otherwise takes the one-copy lock and runs the steps in the
// installer's window, or on standard output when there is no display and TOVIK_INSTALL_QUIT
// is on. Returns the exit status (app/exit_status.h) once the window is closed after the run,
// or, under the quit flag, once the run is over. A run stopped before its end (a signal,
// Cancel, the close box) ends the process then and there. Without a source of steps, the
// real setup steps run, with the system's proxy handed to their commands when the user's
// environment names none.
int runInstaller(int argc, char** argv, StepRunner::StepSource stepSource = {});
