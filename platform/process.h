// Starting work on a thread of its own, and ending the process at once for the few paths that
// cannot return to main.
#pragma once

#include <functional>
#include <thread>

namespace platform {

// A new thread running the job, for the caller to join. When the system has no thread to
// give, the job runs here before this returns, and the thread returned is not joinable:
// doing the job late beats never doing it.
std::thread startThread(std::function<void()> job);

// Ends the process at once with the status: no exit handlers, no destructors, no waiting for
// other threads, nothing flushed; safe from any thread and inside a signal handler.
[[noreturn]] void endProcessAtOnce(int status);

} // namespace platform
