// Starting a program the way the runner starts every process of its own: in a new session
// without a terminal, signals at their defaults, and only the descriptors it is handed; and
// waiting for it.
#pragma once

#include <optional>
#include <sys/types.h>

namespace spawn {

// Starts `program` (an absolute path) with `arguments` (ending in nullptr) and the caller's
// environment: `input` on descriptor 0 and `output` on 1 and 2, the null device for either
// when it is -1, and `answer`, when not -1, on descriptor 3. The descriptors handed in must
// be above 3. The child leads a new session, and so a new process group of the same
// number, with no controlling terminal: a read of /dev/tty fails at once instead of stopping
// it, and the terminal's signals never reach it. Its pid, or nothing when it could not be
// started; a missing or non-executable program is reported here rather than as a status.
std::optional<pid_t> inNewSession(const char* program, char* const arguments[], int input,
                                  int output, int answer = -1);

// Waits for the child to end and reaps it: its wait status, or nothing when there is none to
// read.
std::optional<int> reap(pid_t child);

} // namespace spawn
