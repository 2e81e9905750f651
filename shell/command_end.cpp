/*
 * Puts a command's result into words by testing its fields in order: a signal first, then an exit
 * status of zero or more, and failing both, the shared text for a shell that never started. The
 * signal names come from a fixed table.
 */
#include "shell/shell.h"

#include <csignal>
#include <utility>

namespace {

// strsignal words these differently from system to system ("Killed: 9" on macOS).
constexpr std::pair<int, const char*> kSignalNames[] = {
    {SIGHUP, "Hangup"},
    {SIGINT, "Interrupt"},
    {SIGQUIT, "Quit"},
    {SIGILL, "Illegal instruction"},
    {SIGTRAP, "Trace/breakpoint trap"},
    {SIGABRT, "Aborted"},
    {SIGBUS, "Bus error"},
    {SIGFPE, "Floating point exception"},
    {SIGKILL, "Killed"},
    {SIGSEGV, "Segmentation fault"},
    {SIGPIPE, "Broken pipe"},
    {SIGALRM, "Alarm clock"},
    {SIGTERM, "Terminated"},
    {SIGUSR1, "User defined signal 1"},
    {SIGUSR2, "User defined signal 2"},
    {SIGXCPU, "CPU time limit exceeded"},
    {SIGXFSZ, "File size limit exceeded"},
};

} // namespace

std::string howItEnded(const ShellResult& result) {
    if (result.signal > 0) {
        std::string words = "ended by signal " + std::to_string(result.signal);
        // A signal missing from the table keeps its bare number, as no name is appended.
        for (const auto& [signal, name] : kSignalNames)
            if (signal == result.signal)
                words += " (" + std::string(name) + ")";
        return words;
    }
    if (result.exitStatus >= 0)
        return "exited with status " + std::to_string(result.exitStatus);
    return kCouldNotStartShell;
}
