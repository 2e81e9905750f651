// The shell runner: runs one command line through a login zsh, in a session of its own,
// and hands back whether it succeeded, how it ended and everything it printed, followed as it
// happens by an observer; says how a command ended, reads the last lines that are not blank
// out of such output, and quotes a value as one word of a command line.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

struct ShellResult {
    bool ok = false;
    // The end of what the command printed (its last 64 KiB at most, from a line's start), as
    // shown text (text/shown_text.h): all its readers want is its last lines. The bytes as
    // they came, all of them, go only to the command's observer.
    std::string out;
    // What the command wrote to descriptor 3 (ShellOptions::withAnswer alone), apart from whatever
    // the shell's start-up files print; its first 4 KiB.
    std::string answer;
    // The shell's exit status, or -1 when a signal ended it (then `signal` names it) or when
    // no shell could be started (then `signal` stays 0).
    int exitStatus = -1;
    int signal = 0;
    // The shell had ended while a process it started still held the output: that process was
    // neither waited for nor stopped, and runs on.
    bool outputHeldOpen = false;
};

inline constexpr const char* kCouldNotStartShell = "could not start a shell";

// Following a command as it happens: its start, its output as it is read, its end. Handed to
// each run by whoever keeps a record of it.
class CommandObserver {
  public:
    virtual ~CommandObserver() = default;
    // The command line; through another program than the login zsh, that program and its
    // flags before it (ShellOptions).
    virtual void commandStarted(const std::string& commandLine) = 0;
    // The bytes as the command wrote them, in pieces of any size.
    virtual void commandOutput(std::string_view bytes) = 0;
    virtual void commandEnded(const ShellResult& result) = 0;
};

// How a run differs from the usual one.
struct ShellOptions {
    // Descriptor 3 open for the command's answer (`command -v tovik >&3`), which comes back in
    // ShellResult::answer: nothing that a start-up file prints, whatever it holds and whenever
    // it comes, can pass for it.
    bool withAnswer = false;
    // Another program in place of /bin/zsh: the shell a new Terminal window starts, or, in
    // tests, one that cannot start.
    std::string program = "/bin/zsh";
    // What the program is told before the command line: a login shell's by default; a new
    // Terminal window's shell may be interactive too ("-ic", "-lic").
    std::string flags = "-lc";
    // Past this the command's whole session is killed (SIGKILL: an interactive shell ignores
    // SIGTERM), and it ends by that signal: for a question whose answer is worth no longer wait.
    // Zero: no limit.
    std::chrono::milliseconds giveUpAfter{0};
};

// Runs `/bin/zsh -lc commandLine`, stdin on /dev/null, stdout and stderr into one pipe, as
// the leader of a new session without a terminal, which running_command::stop can end whole
// until the shell has been reaped (also once its output has ended). Once the shell has ended,
// what is still in flight is read for a moment and the call returns, whatever the shell started
// that still holds the output (see outputHeldOpen). The observer, when given, follows it on the
// calling thread. A process that ignores SIGCHLD gets it back at its default first (for the
// whole process), so that the shell's status can be read. The options may name another program
// and its flags in place of zsh's.
ShellResult shell(const std::string& commandLine, CommandObserver* observer = nullptr,
                  const ShellOptions& options = {});

// The text without its leading and trailing U+0009–U+000D, U+0020, U+0085, U+00A0, U+1680,
// U+2000–U+200B, U+2028, U+2029, U+202F, U+205F and U+3000; characters inside stay.
std::string_view trimSpaceAndLineBreaks(std::string_view text);

// Whether the line holds nothing but tabs and space separators (general category Zs). With
// trimming, the one notion of a blank that notes and answers are read by.
bool isBlankLine(std::string_view line);

// The last `count` lines (split at LF) that are not blank lines, last first, untrimmed: what
// notes and the install line's words are read by. Walks back from the end, so it costs only
// as much as those lines.
std::vector<std::string_view> lastLines(std::string_view text, std::size_t count);

// The last such line; empty when there is none.
std::string lastLine(std::string_view text);

// How a command ended, in words that read the same on every system, for notes and the log:
// "exited with status 3", "ended by signal 9 (Killed)", or kCouldNotStartShell when no shell
// ran.
std::string howItEnded(const ShellResult& result);

// The value as one shell word: between single quotes, each inner single quote written as '\''.
std::string shellQuote(std::string_view value);
