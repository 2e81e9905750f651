// How a command ended, in words that read the same on every system: for notes and the log.
#pragma once

#include "shell/shell.h"

#include <string>

// "exited with status 3", "ended by signal 9 (Killed)", or the runner's "could not start a
// shell" when no shell ran.
std::string howItEnded(const ShellResult& result);
