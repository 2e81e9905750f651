// The shell runner: runs one command line through a login zsh, in a session of its own,
// and hands back whether it succeeded, how it ended and everything it printed; picks the last
// non-blank line out of such output.
#pragma once

#include <string>
#include <string_view>

struct ShellResult {
    bool ok = false;
    // What the command printed, as shown text (shell/shown_text.h); the bytes as they came go
    // only to the command observer.
    std::string out;
    // The shell's exit status, or -1 when a signal ended it (then `signal` names it) or when
    // no shell could be started (then `signal` stays 0).
    int exitStatus = -1;
    int signal = 0;
    // The shell had ended while a process it started still held the output: that process was
    // neither waited for nor stopped, and runs on.
    bool outputHeldOpen = false;
};

inline constexpr const char* kShellProgram = "/bin/zsh";
inline constexpr const char* kCouldNotStartShell = "could not start a shell";

// Runs `/bin/zsh -lc commandLine`, stdin on /dev/null, stdout and stderr into one pipe, as
// the leader of a new session without a terminal, and so of a process group that
// running_command::stop can end whole. Once the shell has ended, what is still in flight is
// read for a moment and the call returns, whatever the shell started that still holds the
// output (see outputHeldOpen). The calling
// thread's command observer (shell/command_observer.h) follows it. A process that ignores
// SIGCHLD gets it back at its default first (for the whole process), so that the shell's
// status can be read.
ShellResult shell(const std::string& commandLine);

// The same with another program in place of /bin/zsh, so tests can make the start fail.
ShellResult shellWithProgram(const std::string& program, const std::string& commandLine);

// The last line (split at LF) that holds something other than tabs and space separators,
// returned untrimmed; empty when there is none.
std::string lastLine(std::string_view text);
