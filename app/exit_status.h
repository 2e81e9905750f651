// How the program's exit status reads, in one place for the program, its help text and tests.
#pragma once

namespace exit_status {

// Every step succeeded.
inline constexpr int allDone = 0;
// A step failed, or the run was stopped before its end.
inline constexpr int notFinished = 1;

} // namespace exit_status
