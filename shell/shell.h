// The shell runner: runs one command line through a login zsh and hands back whether it
// succeeded and everything it printed; picks the last non-blank line out of such output.
#pragma once

#include <string>
#include <string_view>

struct ShellResult {
    bool ok = false;
    std::string out;
};

inline constexpr const char* kShellProgram = "/bin/zsh";
inline constexpr const char* kCouldNotStartShell = "could not start a shell";

// Runs `/bin/zsh -lc commandLine`, stdin on /dev/null, stdout and stderr into one pipe. A
// process that ignores SIGCHLD gets it back at its default first (for the whole process), so
// that the shell's status can be read.
ShellResult shell(const std::string& commandLine);

// The same with another program in place of /bin/zsh, so tests can make the start fail.
ShellResult shellWithProgram(const std::string& program, const std::string& commandLine);

// The last line (split at LF) that holds something other than tabs and space separators,
// returned untrimmed; empty when there is none.
std::string lastLine(std::string_view text);
