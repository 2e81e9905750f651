#include "shell/running_command.h"

#include <atomic>
#include <csignal>
#include <ctime>
#include <initializer_list>
#include <pthread.h>

namespace running_command {

namespace {

// Plain lock-free atomics: all a signal handler may touch.
std::atomic<bool> stopping{false};
std::atomic<bool> spawning{false};
std::atomic<pid_t> runningGroup{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free);

// The stop signals stay pending while this thread spawns: a handler run on it then would
// wait for itself. The mask the thread had is given back afterwards.
thread_local sigset_t maskBeforeSpawn;

void holdStopSignals() {
    sigset_t stops;
    sigemptyset(&stops);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&stops, signal);
    pthread_sigmask(SIG_BLOCK, &stops, &maskBeforeSpawn);
}

void releaseStopSignals() {
    pthread_sigmask(SIG_SETMASK, &maskBeforeSpawn, nullptr);
}

// A spawn takes milliseconds; the limit only keeps a stop from hanging should one never end.
void waitWhileSpawning() {
    const timespec pause{0, 1'000'000};
    for (int waited = 0; spawning.load() && waited < 2000; ++waited)
        nanosleep(&pause, nullptr);
}

} // namespace

bool aboutToStart() {
    holdStopSignals();
    // Set before the stop flag is read, as a stop sets its flag before it reads this one:
    // either this sees the stop, or the stop sees the spawn and waits for its group.
    spawning.store(true);
    if (stopping.load()) {
        spawning.store(false);
        releaseStopSignals();
        return false;
    }
    return true;
}

void started(pid_t group) {
    runningGroup.store(group);
    spawning.store(false);
    // A stop that came meanwhile and already looked may have found no group yet.
    if (stopping.load())
        kill(-group, SIGTERM);
    releaseStopSignals();
}

void notStarted() {
    spawning.store(false);
    releaseStopSignals();
}

void finished() {
    runningGroup.store(0);
}

void stop() {
    stopping.store(true);
    waitWhileSpawning();
    const pid_t group = runningGroup.load();
    if (group > 0)
        kill(-group, SIGTERM);
}

} // namespace running_command
