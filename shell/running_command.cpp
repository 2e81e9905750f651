#include "shell/running_command.h"

#include "platform/process.h"
#include "shell/running_command_system.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <pthread.h>
#include <sys/wait.h>

namespace running_command {

namespace {

// More than the installer ever runs at once: a step's command, a page opener, and room.
constexpr int kSlots = 8;

// How long a command has to end once asked to, before it is ended outright: time enough to
// clean up, short enough that Cancel still feels like a stop.
constexpr time_t kGraceSeconds = 2;
constexpr timespec kLookEvery{0, 10'000'000};

// Plain lock-free atomics: all a signal handler may touch. A slot holds 0 when free, -1 when
// taken by a command being spawned, or the session's number.
std::atomic<bool> stopping{false};
// The stop has ended every session it found (or given up on them): the process may end now.
std::atomic<bool> stopOver{false};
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

// A thread that finds a stop under way waits here until it is over, so that nothing this
// thread does next (telling a view how its command ended) comes before the process ends.
void waitWhileStopping() {
    while (stopping.load() && !stopOver.load())
        nanosleep(&kLookEvery, nullptr);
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

timespec monotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

bool isPast(const timespec& moment) {
    const timespec now = monotonicNow();
    return now.tv_sec > moment.tv_sec ||
           (now.tv_sec == moment.tv_sec && now.tv_nsec >= moment.tv_nsec);
}

// Whether nothing is left in the session. Its shell, and whatever it left behind that came to
// this process, are reaped first: an ended process still counts as a member until reaped.
// Once the session is empty its number is never signalled again, as it may be handed out anew.
bool sessionEmpty(pid_t session) {
    while (waitpid(-session, nullptr, WNOHANG) > 0) {
    }
    return kill(-session, 0) != 0 && errno == ESRCH;
}

struct Sessions {
    std::array<pid_t, kSlots> numbers{};
    int count = 0;
};

// Waits until every session is empty or the grace period is over; those still holding a
// process are left in `sessions`.
void waitForSessionsToEmpty(Sessions& sessions) {
    timespec deadline = monotonicNow();
    deadline.tv_sec += kGraceSeconds;
    for (;;) {
        int left = 0;
        for (int i = 0; i < sessions.count; ++i)
            if (!sessionEmpty(sessions.numbers[i]))
                sessions.numbers[left++] = sessions.numbers[i];
        sessions.count = left;
        if (left == 0 || isPast(deadline))
            return;
        nanosleep(&kLookEvery, nullptr);
    }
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
        waitWhileStopping();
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
    if (!stopping.load())
        return true;
    waitWhileStopping();
    return false;
}

void stop() {
    if (stopping.exchange(true)) {
        waitWhileStopping();
        return;
    }
    // A stop signal that this thread took now would wait for the stop it interrupted.
    sigset_t stops;
    sigemptyset(&stops);
    for (int signal : platform::stopSignals)
        sigaddset(&stops, signal);
    sigset_t maskBefore;
    pthread_sigmask(SIG_BLOCK, &stops, &maskBefore);
    system::adoptOrphans();
    waitWhileSpawning();
    Sessions running;
    for (std::atomic<pid_t>& session : sessions) {
        const pid_t number = session.load();
        if (number > 0 && kill(-number, SIGTERM) == 0)
            running.numbers[running.count++] = number;
    }
    waitForSessionsToEmpty(running);
    for (int i = 0; i < running.count; ++i)
        kill(-running.numbers[i], SIGKILL);
    stopOver.store(true);
    pthread_sigmask(SIG_SETMASK, &maskBefore, nullptr);
}

} // namespace running_command
