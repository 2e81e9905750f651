// Ending the process and starting work on a thread of its own.
#pragma once

#include <functional>

namespace platform {

// Ends the process at once with the status: no exit handlers, no destructors, no waiting
// for other threads, so it is safe from any thread while the toolkit runs.
[[noreturn]] void endProcess(int status);

// The same without saving buffered output: all a signal handler may do.
[[noreturn]] void endProcessAtOnce(int status);

// Runs the job on a new background thread of its own; returns at once.
void runInBackground(std::function<void()> job);

} // namespace platform
