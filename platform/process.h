// The process as a whole: its environment and the on/off flags read from it, work on threads of
// its own, the signals that ask it to stop, and ending it at once for the few paths that cannot
// return to main.
#pragma once

#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace platform {

std::optional<std::string> environmentValue(const char* name);

// Sets the variable for this process and what it starts; whether it could. Only while the
// process has a single thread, as the environment is shared without a lock.
bool setEnvironmentValue(std::string_view name, const std::string& value);

// On exactly when the variable holds the one-character text "1"; read at each call.
bool environmentFlag(const char* name);

// A new thread running the job, for the caller to join; not joinable when the system has no
// thread to give, and then the job never runs.
std::thread tryStartThread(const std::function<void()>& job);

// A new thread running the job, for the caller to join. When the system has no thread to
// give, the job runs here before this returns, and the thread returned is not joinable:
// doing the job late beats never doing it.
std::thread startThread(const std::function<void()>& job);

// The signals that ask the program to stop: SIGINT (Ctrl+C), SIGTERM and SIGHUP.
inline constexpr int stopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// From now on each of the three runs `stop`, which must be async-signal-safe and end the
// process. A signal that the process was started with ignored (nohup, say) stays ignored.
void onStopSignals(void (*stop)());

// Ends the process at once with the status: no exit handlers, no destructors, no waiting for
// other threads, nothing flushed; safe from any thread and inside a signal handler.
[[noreturn]] void endProcessAtOnce(int status);

} // namespace platform
