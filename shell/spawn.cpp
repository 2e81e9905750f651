#include "shell/spawn.h"

#include "shell/spawn_system.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace spawn {

namespace {

constexpr int kAnswer = 3;

// `input` on 0 and `output` on 1 and 2 (the null device for -1), `answer` on 3 when given.
bool describeDescriptors(posix_spawn_file_actions_t* actions, int input, int output, int answer) {
    const bool inputReady =
        input < 0 ? posix_spawn_file_actions_addopen(actions, 0, "/dev/null", O_RDONLY, 0) == 0
                  : posix_spawn_file_actions_adddup2(actions, input, 0) == 0;
    const bool outputReady =
        output < 0 ? posix_spawn_file_actions_addopen(actions, 1, "/dev/null", O_WRONLY, 0) == 0 &&
                         posix_spawn_file_actions_adddup2(actions, 1, 2) == 0
                   : posix_spawn_file_actions_adddup2(actions, output, 1) == 0 &&
                         posix_spawn_file_actions_adddup2(actions, output, 2) == 0;
    const bool answerReady =
        answer < 0 || posix_spawn_file_actions_adddup2(actions, answer, kAnswer) == 0;
    return inputReady && outputReady && answerReady;
}

// An empty signal mask and every signal at its default action, whatever the calling thread
// blocks or the process ignores; a session of its own. A session leader leads a process group
// of the same number too, so a stop that signals the group ends it and all it started, and
// nothing else. (Asking for a process group as well would fail: a session leader cannot move
// to another group.)
bool describeSession(posix_spawnattr_t* attributes, short flags) {
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    // glibc has had POSIX_SPAWN_SETSID since 2.26; macOS's <spawn.h> defines it too.
    flags |= POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID;
    return posix_spawnattr_setsigmask(attributes, &none) == 0 &&
           posix_spawnattr_setsigdefault(attributes, &all) == 0 &&
           posix_spawnattr_setflags(attributes, flags) == 0;
}

} // namespace

std::optional<pid_t> inNewSession(const char* program, char* const arguments[], int input,
                                  int output, int answer) {
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return std::nullopt;
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return std::nullopt;
    }
    short flags = 0;
    pid_t pid = -1;
    // Nothing of ours but what is handed over reaches the child.
    const bool started = describeDescriptors(&actions, input, output, answer) &&
                         system::closeFrom(&actions, flags, answer < 0 ? kAnswer : kAnswer + 1) &&
                         describeSession(&attributes, flags) &&
                         posix_spawn(&pid, program, &actions, &attributes, arguments, environ) == 0;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (!started)
        return std::nullopt;
    return pid;
}

std::optional<int> reap(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return std::nullopt;
    return status;
}

} // namespace spawn
