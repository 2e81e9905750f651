// How the program's exit status reads, in one place for the program, its help text, the man
// page, the README and the tests.
#pragma once

#include <array>

namespace exit_status {

// Every step succeeded.
inline constexpr int allDone = 0;
// A step failed, or the run was stopped before its end.
inline constexpr int notFinished = 1;
// The command line was not understood, or there is no display to open the window on.
inline constexpr int notStarted = 2;
// Another copy of the installer is already running for this user.
inline constexpr int alreadyRunning = 3;

// The status of a program whose latest run ended so.
inline constexpr int ofRun(bool everyStepDone) {
    return everyStepDone ? allDone : notFinished;
}

struct Meaning {
    int status;
    const char* text;
};

// The table that --help prints and the man page and README repeat (a test holds them to it).
inline constexpr std::array<Meaning, 4> meanings = {{
    {allDone, "every step succeeded"},
    {notFinished, "a step failed, or the run was stopped"},
    {notStarted, "the command line was not understood, or there is no display to use"},
    {alreadyRunning, "another copy is already running"},
}};

} // namespace exit_status
