// The command line: --help, --version, or nothing at all for a run. Read before anything else
// happens, so that asking for help never runs a step, touches the home or opens a window.
#pragma once

#include <optional>

namespace arguments {

// Prints the help or the version (the help when both are asked for) and returns status 0, or
// names the first argument not understood on standard error and returns status 2; nothing for
// a run. Anything not understood wins over a request for help or the version, so that a typo
// is never silently ignored.
std::optional<int> answer(int argc, char** argv);

} // namespace arguments
