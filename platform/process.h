// Ending the process and moving work between the main thread and a worker.
#pragma once

#include <functional>

namespace platform {

// Ends the process at once with the status: no exit handlers, no destructors, no waiting
// for other threads, so it is safe from any thread while the toolkit runs.
[[noreturn]] void endProcess(int status);

// Runs the job on a new background thread of its own; returns at once.
void runInBackground(std::function<void()> job);

// Runs the job on the main thread between events and returns when it has finished.
// Must be called from another thread than the main one.
void runOnMainSync(const std::function<void()>& job);

} // namespace platform
