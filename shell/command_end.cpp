/*
 * Puts a command's result into words by asking for a signal first, then for an exit status, and
 * falling back to the runner's own message when neither is set. The names come from a fixed table,
 * so the wording doesn't depend on the C library.
 */
#include "shell/command_end.h"

#include <csignal>

namespace {

// strsignal words these differently from system to system ("Killed: 9" on macOS).
const char* signalName(int signal) {
    switch (signal) {
    case SIGHUP:
        return "Hangup";
    case SIGINT:
        return "Interrupt";
    case SIGQUIT:
        return "Quit";
    case SIGILL:
        return "Illegal instruction";
    case SIGTRAP:
        return "Trace/breakpoint trap";
    case SIGABRT:
        return "Aborted";
    case SIGBUS:
        return "Bus error";
    case SIGFPE:
        return "Floating point exception";
    case SIGKILL:
        return "Killed";
    case SIGSEGV:
        return "Segmentation fault";
    case SIGPIPE:
        return "Broken pipe";
    case SIGALRM:
        return "Alarm clock";
    case SIGTERM:
        return "Terminated";
    case SIGUSR1:
        return "User defined signal 1";
    case SIGUSR2:
        return "User defined signal 2";
    case SIGXCPU:
        return "CPU time limit exceeded";
    case SIGXFSZ:
        return "File size limit exceeded";
    default:
        // The caller then leaves out the parentheses, and the signal is given by its number alone.
        return nullptr;
    }
}

} // namespace

std::string howItEnded(const ShellResult& result) {
    if (result.signal > 0) {
        std::string words = "ended by signal " + std::to_string(result.signal);
        if (const char* name = signalName(result.signal))
            words += " (" + std::string(name) + ")";
        return words;
    }
    // Zero is a real status; only the default -1 means there is none.
    if (result.exitStatus >= 0)
        return "exited with status " + std::to_string(result.exitStatus);
    // Reached with signal 0 and exitStatus -1, the values a fresh ShellResult holds.
    return kCouldNotStartShell;
}
