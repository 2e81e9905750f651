#include "shell/running_command.h"

#include "platform/process.h"

#include <array>
#include <atomic>
#include <csignal>
#include <ctime>
#include <pthread.h>

namespace running_command {

namespace {

// More than the installer ever runs at once: a step's command, a page opener, and room.
constexpr int kSlots = 8;

// Plain lock-free atomics: all a signal handler may touch. A slot holds 0 when free, -1 when
// taken by a command being spawned, or the session's number.
std::atomic<bool> stopping{false};
std::atomic<int> spawning{0};
std::array<std::atomic<pid_t>, kSlots> sessions{};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free);

constexpr pid_t kTaken = -1;

// The stop signals stay pending while this thread spawns: a handler run on it then would
// wait for itself. The mask the thread had is given back afterwards.
thread_local sigset_t maskBeforeSpawn;

void holdStopSignals() {
    sigset_t stops;
    sigemptyset(&stops);
    for (int signal : platform::stopSignals)
        sigaddset(&stops, signal);
    pthread_sigmask(SIG_BLOCK, &stops, &maskBeforeSpawn);
}

void releaseStopSignals() {
    pthread_sigmask(SIG_SETMASK, &maskBeforeSpawn, nullptr);
}

// A spawn takes milliseconds; the limit only keeps a stop from hanging should one never end.
void waitWhileSpawning() {
    const timespec pause{0, 1'000'000};
    for (int waited = 0; spawning.load() > 0 && waited < 2000; ++waited)
        nanosleep(&pause, nullptr);
}

std::optional<Slot> takeFreeSlot() {
    for (Slot slot = 0; slot < kSlots; ++slot) {
        pid_t free = 0;
        if (sessions[slot].compare_exchange_strong(free, kTaken))
            return slot;
    }
    return std::nullopt;
}

} // namespace

std::optional<Slot> aboutToStart() {
    holdStopSignals();
    // Counted before the stop flag is read, as a stop sets its flag before it reads this:
    // either this sees the stop, or the stop sees the spawn and waits for its session.
    spawning.fetch_add(1);
    std::optional<Slot> slot;
    if (!stopping.load())
        slot = takeFreeSlot();
    if (!slot) {
        spawning.fetch_sub(1);
        releaseStopSignals();
    }
    return slot;
}

void started(Slot slot, std::optional<pid_t> session) {
    sessions[slot].store(session.value_or(0));
    spawning.fetch_sub(1);
    // A stop that came meanwhile and already looked may have found no session yet.
    if (session && stopping.load())
        kill(-*session, SIGTERM);
    releaseStopSignals();
}

bool releaseBeforeReaping(Slot slot) {
    // Freed before the stop flag is read, as a stop sets its flag before it reads the slots:
    // either the stop finds the slot free, or this sees the stop and leaves the shell unreaped.
    sessions[slot].store(0);
    return !stopping.load();
}

void stop() {
    stopping.store(true);
    waitWhileSpawning();
    for (std::atomic<pid_t>& session : sessions) {
        const pid_t number = session.load();
        if (number > 0)
            kill(-number, SIGTERM);
    }
}

} // namespace running_command
