// Catching the signals that ask the program to stop: SIGINT (Ctrl+C), SIGTERM and SIGHUP.
#pragma once

#include <csignal>

namespace platform {

inline constexpr int stopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// From now on each of the three runs `stop`, which must be async-signal-safe and end the
// process. A signal that the process was started with ignored (nohup, say) stays ignored.
void onStopSignals(void (*stop)());

} // namespace platform
