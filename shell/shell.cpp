#include "shell/shell.h"

#include "shell/command_observer.h"
#include "shell/output_drain.h"
#include "shell/running_command.h"
#include "shell/shown_text.h"
#include "shell/spawn.h"
#include "shell/stream_reader.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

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

// The child's pid, or nothing when it could not be started.
std::optional<pid_t> spawnChild(const std::string& program, const std::string& commandLine,
                                int output) {
    // posix_spawn takes non-const pointers for historical reasons; it does not write to them.
    char* const arguments[] = {const_cast<char*>(program.c_str()), const_cast<char*>("-lc"),
                               const_cast<char*>(commandLine.c_str()), nullptr};
    return spawn::inNewSession(program.c_str(), arguments, -1, output);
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

void takeStatus(int status, ShellResult& result) {
    if (WIFEXITED(status))
        result.exitStatus = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    result.ok = result.exitStatus == 0;
}

// The shell, the one process of the command that the runner waits for.
class Shell {
  public:
    explicit Shell(pid_t pid) : pid_(pid) {}

    // Whether it has ended, without waiting; its status is taken then.
    bool endedYet() {
        if (ended_)
            return true;
        int status = 0;
        const pid_t got = waitpid(pid_, &status, WNOHANG);
        if (got == 0 || (got < 0 && errno == EINTR))
            return false;
        ended(got == pid_ ? std::optional<int>(status) : std::nullopt);
        return true;
    }

    // Waits for it and says how it ended; ok only for an exit with status 0.
    void waitForEnd(ShellResult& result) {
        int status = 0;
        while (!ended_) {
            if (waitpid(pid_, &status, 0) == pid_)
                ended(status);
            else if (errno != EINTR)
                ended(std::nullopt);
        }
        if (status_)
            takeStatus(*status_, result);
    }

  private:
    void ended(std::optional<int> status) {
        ended_ = true;
        status_ = status;
        // Waited for, its number may be handed out again: a stop from here on must not
        // signal that group, and whatever of the command still runs is no longer its to end.
        running_command::finished();
    }

    pid_t pid_;
    bool ended_ = false;
    std::optional<int> status_;
};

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
    Shell shell(*child);
    StreamRead read = readUntilEndOrWriterGone(
        channel->read.get(), [&shell] { return shell.endedYet(); }, onRead);
    // What the command started and left running on its own is no longer its to stop; its
    // leader, when not yet waited for, keeps the group's number from being handed out again.
    running_command::finished();
    ShellResult result;
    // Something the command started still holds its output: it is left running, and its
    // output is read and dropped elsewhere, so it can go on writing after the installer ends.
    result.outputHeldOpen = read.heldOpen;
    if (read.heldOpen)
        output_drain::leaveDraining(channel->read.get());
    // Closed before waiting: should reading have stopped early, a child still writing gets a
    // broken pipe instead of blocking for ever.
    channel->read.close();
    result.out = shownText(std::move(read.bytes));
    shell.waitForEnd(result);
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
