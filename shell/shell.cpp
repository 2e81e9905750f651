#include "shell/shell.h"

#include "shell/command_observer.h"
#include "shell/running_command.h"
#include "shell/shown_text.h"
#include "shell/stream_reader.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace {

[[maybe_unused]] constexpr int kRoomyPipe = 1024 * 1024;

class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            close();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    ~Descriptor() { close(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void close() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

  private:
    int fd_;
};

// A copy above the standard descriptors, closed on exec. Being above 2 keeps the child's
// redirections from overwriting the pipe before it is duplicated onto 1 and 2.
Descriptor liftedCloseOnExec(Descriptor fd) {
    return Descriptor(fcntl(fd.get(), F_DUPFD_CLOEXEC, 3));
}

struct Pipe {
    Descriptor read;
    Descriptor write;
};

std::optional<Pipe> openPipe() {
    int ends[2];
    if (pipe(ends) != 0)
        return std::nullopt;
    Pipe channel{liftedCloseOnExec(Descriptor(ends[0])), liftedCloseOnExec(Descriptor(ends[1]))};
    if (!channel.read.valid() || !channel.write.valid())
        return std::nullopt;
#ifdef F_SETPIPE_SZ
    // Fewer, larger reads for long outputs; where the system refuses, the default will do.
    fcntl(channel.read.get(), F_SETPIPE_SZ, kRoomyPipe);
#endif
    return channel;
}

class SpawnFileActions {
  public:
    SpawnFileActions() { ready_ = posix_spawn_file_actions_init(&actions_) == 0; }
    SpawnFileActions(const SpawnFileActions&) = delete;
    SpawnFileActions& operator=(const SpawnFileActions&) = delete;
    ~SpawnFileActions() {
        if (ready_)
            posix_spawn_file_actions_destroy(&actions_);
    }

    // Null device on 0, the pipe on 1 and 2, and nothing else of ours open in the child.
    bool describe(int output) {
        if (!ready_)
            return false;
        return posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0) == 0 &&
               posix_spawn_file_actions_adddup2(&actions_, output, 1) == 0 &&
               posix_spawn_file_actions_adddup2(&actions_, output, 2) == 0 && closeTheRest();
    }

    const posix_spawn_file_actions_t* get() const { return &actions_; }

  private:
    bool closeTheRest() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
        // Also catches descriptors that other code opened without close-on-exec.
        return posix_spawn_file_actions_addclosefrom_np(&actions_, 3) == 0;
#else
        // macOS closes them through POSIX_SPAWN_CLOEXEC_DEFAULT; elsewhere only descriptors
        // marked close-on-exec stay out of the child.
        return true;
#endif
    }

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

    // The child starts with an empty signal mask and every signal at its default action,
    // whatever the calling thread blocks or the process ignores, as the leader of a process
    // group of its own: a stop ends it and all it started, and nothing else.
    bool describe() {
        if (!ready_)
            return false;
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP;
#ifdef __APPLE__
        flags |= POSIX_SPAWN_CLOEXEC_DEFAULT;
#endif
        return posix_spawnattr_setpgroup(&attributes_, 0) == 0 &&
               posix_spawnattr_setsigmask(&attributes_, &none) == 0 &&
               posix_spawnattr_setsigdefault(&attributes_, &all) == 0 &&
               posix_spawnattr_setflags(&attributes_, flags) == 0;
    }

    const posix_spawnattr_t* get() const {
        return &attributes_;
    }

  private:
    posix_spawnattr_t attributes_;
    bool ready_ = false;
};

// The child's pid, or nothing when it could not be started; a missing or non-executable
// program is reported here by posix_spawn itself rather than as an exit status.
std::optional<pid_t> spawnChild(const std::string& program, const std::string& commandLine,
                                int output) {
    SpawnFileActions actions;
    SpawnAttributes attributes;
    if (!actions.describe(output) || !attributes.describe())
        return std::nullopt;
    // posix_spawn takes non-const pointers for historical reasons; it does not write to them.
    char* const arguments[] = {const_cast<char*>(program.c_str()), const_cast<char*>("-lc"),
                               const_cast<char*>(commandLine.c_str()), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), actions.get(), attributes.get(), arguments, environ) !=
        0)
        return std::nullopt;
    return pid;
}

// Started where a stop can find its group, unless a stop has come already.
std::optional<pid_t> startChild(const std::string& program, const std::string& commandLine,
                                int output) {
    if (!running_command::aboutToStart())
        return std::nullopt;
    std::optional<pid_t> child = spawnChild(program, commandLine, output);
    if (child)
        running_command::started(*child);
    else
        running_command::notStarted();
    return child;
}

// Waits for the child and says how it ended; ok only for an exit with status 0.
void waitForEnd(pid_t pid, ShellResult& result) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return;
    }
    if (WIFEXITED(status))
        result.exitStatus = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    result.ok = result.exitStatus == 0;
}

// An installer started with SIGCHLD ignored (some launchers pass that on across exec) would
// have its children reaped by the system, and waitpid would find no status to read. Ignored
// (or the no-wait flag) is set back to the default, which keeps the statuses; a handler that
// the process installed is left alone.
void keepChildStatuses() {
    struct sigaction current {};
    if (sigaction(SIGCHLD, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0)
        return;
    const bool reapedBySystem =
        current.sa_handler == SIG_IGN ||
        (current.sa_handler == SIG_DFL && (current.sa_flags & SA_NOCLDWAIT));
    if (!reapedBySystem)
        return;
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(SIGCHLD, &standard, nullptr);
}

ShellResult couldNotStart() {
    return {false, kCouldNotStartShell};
}

ShellResult run(const std::string& program, const std::string& commandLine,
                CommandObserver* observer) {
    // An argument ends at its first NUL byte: what stands before it would be a different
    // command from the one asked for, so none is run.
    if (program.find('\0') != std::string::npos || commandLine.find('\0') != std::string::npos)
        return couldNotStart();
    keepChildStatuses();
    std::optional<Pipe> channel = openPipe();
    if (!channel)
        return couldNotStart();
    std::optional<pid_t> child = startChild(program, commandLine, channel->write.get());
    // From here only the child and whatever it starts hold the write end, so end of file
    // arrives once they have all closed it.
    channel->write.close();
    if (!child)
        return couldNotStart();

    std::function<void(std::string_view)> onRead;
    if (observer != nullptr)
        onRead = [observer](std::string_view bytes) { observer->commandOutput(bytes); };
    std::string bytes = readToEnd(channel->read.get(), onRead);
    // What the command started and left running on its own is no longer its to stop; its
    // leader, not yet waited for, keeps the group's number from being handed out again.
    running_command::finished();
    // Closed before waiting: should reading have stopped early, a child still writing gets a
    // broken pipe instead of blocking for ever.
    channel->read.close();
    ShellResult result;
    result.out = shownText(std::move(bytes));
    waitForEnd(*child, result);
    return result;
}

} // namespace

ShellResult shell(const std::string& commandLine) {
    return shellWithProgram(kShellProgram, commandLine);
}

ShellResult shellWithProgram(const std::string& program, const std::string& commandLine) {
    CommandObserver* observer = commandObserver();
    if (observer != nullptr)
        observer->commandStarted(commandLine);
    ShellResult result = run(program, commandLine, observer);
    if (observer != nullptr)
        observer->commandEnded(result);
    return result;
}
