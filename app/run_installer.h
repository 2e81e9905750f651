// The program's one way in, shared by main, the window benchmark and the test child program.
#pragma once

#include "app/installer.h"

// Runs the steps in the installer's window and ends the process when the window is closed.
// With no display it runs them on standard output when TOVIK_INSTALL_QUIT is on, and
// otherwise says what to do on standard error and ends with status 2. Never returns.
[[noreturn]] void runInstaller(Installer::StepSource stepSource = steps);
