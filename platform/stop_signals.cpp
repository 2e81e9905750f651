#include "platform/stop_signals.h"

#include <atomic>
#include <csignal>

namespace platform {

namespace {

std::atomic<void (*)()> stopAction{nullptr};

extern "C" void onStopSignal(int) {
    if (void (*stop)() = stopAction.load())
        stop();
}

} // namespace

void onStopSignals(void (*stop)()) {
    stopAction.store(stop);
    struct sigaction handling {};
    handling.sa_handler = onStopSignal;
    handling.sa_flags = SA_RESTART;
    sigemptyset(&handling.sa_mask);
    // One stop at a time: a second signal waits while the first one's stop runs.
    for (int signal : stopSignals)
        sigaddset(&handling.sa_mask, signal);
    for (int signal : stopSignals) {
        struct sigaction before {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        sigaction(signal, &handling, nullptr);
    }
}

} // namespace platform
