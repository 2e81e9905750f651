// The command line: --help, --version, or nothing at all for a run. Read before anything else
// happens, so that asking for help never runs a step, touches the home or opens a window.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace arguments {

enum class Request { run, help, version, unknown };

struct Parsed {
    Request request = Request::run;
    // The first argument not understood (Request::unknown).
    std::string unknown;
};

// The arguments after the program's name. Anything not understood wins over a request for
// help or the version, so that a typo is never silently ignored.
Parsed parse(const std::vector<std::string>& words);

std::string helpText();
// "tovik-installer" and the version the package carries.
std::string versionText();
// One line naming the argument and pointing to --help.
std::string unknownArgumentLine(const std::string& argument);

// Prints the help or the version and returns status 0, or names an argument not understood on
// standard error and returns status 2; nothing for a run.
std::optional<int> answer(int argc, char** argv);

} // namespace arguments
