#include "shell/spawn.h"

#include "shell/spawn_system.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>

extern char** environ;

namespace spawn {

namespace {

constexpr int kAnswer = 3;

class SpawnFileActions {
  public:
    SpawnFileActions() { ready_ = posix_spawn_file_actions_init(&actions_) == 0; }
    SpawnFileActions(const SpawnFileActions&) = delete;
    SpawnFileActions& operator=(const SpawnFileActions&) = delete;
    ~SpawnFileActions() {
        if (ready_)
            posix_spawn_file_actions_destroy(&actions_);
    }

    // `input` on 0 and `output` on 1 and 2 (the null device for -1), `answer` on 3 when
    // given, nothing else of ours.
    bool describe(int input, int output, int answer) {
        if (!ready_)
            return false;
        const bool inputReady =
            input < 0
                ? posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0) == 0
                : posix_spawn_file_actions_adddup2(&actions_, input, 0) == 0;
        const bool outputReady =
            output < 0
                ? posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0) == 0 &&
                      posix_spawn_file_actions_adddup2(&actions_, 1, 2) == 0
                : posix_spawn_file_actions_adddup2(&actions_, output, 1) == 0 &&
                      posix_spawn_file_actions_adddup2(&actions_, output, 2) == 0;
        const bool answerReady =
            answer < 0 || posix_spawn_file_actions_adddup2(&actions_, answer, kAnswer) == 0;
        return inputReady && outputReady && answerReady &&
               system::closeFrom(&actions_, answer < 0 ? kAnswer : kAnswer + 1);
    }

    const posix_spawn_file_actions_t* get() const { return &actions_; }

  private:
    posix_spawn_file_actions_t actions_;
    bool ready_ = false;
};

class SpawnAttributes {
  public:
    SpawnAttributes() { ready_ = posix_spawnattr_init(&attributes_) == 0; }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    ~SpawnAttributes() {
        if (ready_)
            posix_spawnattr_destroy(&attributes_);
    }

    // An empty signal mask and every signal at its default action, whatever the calling
    // thread blocks or the process ignores; a session of its own. A session leader leads a
    // process group of the same number too, so a stop that signals the group ends it and all
    // it started, and nothing else. (Asking for a process group as well would fail: a session
    // leader cannot move to another group.)
    bool describe() {
        if (!ready_)
            return false;
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        // glibc has had POSIX_SPAWN_SETSID since 2.26; macOS's <spawn.h> defines it too.
        const short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID |
                            system::extraFlags();
        return posix_spawnattr_setsigmask(&attributes_, &none) == 0 &&
               posix_spawnattr_setsigdefault(&attributes_, &all) == 0 &&
               posix_spawnattr_setflags(&attributes_, flags) == 0;
    }

    const posix_spawnattr_t* get() const { return &attributes_; }

  private:
    posix_spawnattr_t attributes_;
    bool ready_ = false;
};

} // namespace

std::optional<pid_t> inNewSession(const char* program, char* const arguments[], int input,
                                  int output, int answer) {
    SpawnFileActions actions;
    SpawnAttributes attributes;
    if (!actions.describe(input, output, answer) || !attributes.describe())
        return std::nullopt;
    pid_t pid = -1;
    if (posix_spawn(&pid, program, actions.get(), attributes.get(), arguments, environ) != 0)
        return std::nullopt;
    return pid;
}

} // namespace spawn
