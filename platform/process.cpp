/*
 * Wraps the environment, thread creation and the stop signals. Flags go through the same lookup as
 * other variables, and both thread starters share one attempt. The stop action sits in an atomic
 * that the signal handler reads, so it is stored before the handler is installed.
 */
#include "platform/process.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <system_error>

namespace platform {

namespace {

std::atomic<void (*)()> stopAction{nullptr};

extern "C" void onStopSignal(int) {
    if (void (*stop)() = stopAction.load())
        stop();
}

} // namespace

std::optional<std::string> environmentValue(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to nothing gives an empty string, not nullopt.
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

bool setEnvironmentValue(std::string_view name, const std::string& value) {
    // The view need not end in a null byte, so setenv gets a copy.
    return setenv(std::string(name).c_str(), value.c_str(), 1) == 0;
}

bool environmentFlag(const char* name) {
    return environmentValue(name) == "1";
}

std::thread tryStartThread(const std::function<void()>& job) {
    try {
        return std::thread(job);
    } catch (const std::system_error&) {
        return {};
    }
}

std::thread startThread(const std::function<void()>& job) {
    std::thread started = tryStartThread(job);
    // Not joinable means the job never began, so it still runs only once.
    if (!started.joinable())
        job();
    return started;
}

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
        // With no new action given, sigaction only reports the present one.
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        sigaction(signal, &handling, nullptr);
    }
}

void endProcessAtOnce(int status) {
    _exit(status);
}

} // namespace platform
