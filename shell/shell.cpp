#include "shell/shell.h"

#include "platform/descriptor.h"
#include "platform/files.h"
#include "shell/output_tail.h"
#include "shell/running_command.h"
#include "shell/spawn.h"
#include "text/shown_text.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

// What the readers of a command's result look at is its last lines; this is far more.
constexpr std::size_t kKeptOutput = 64 * 1024;
constexpr std::size_t kKeptAnswer = 4 * 1024;

using platform::Descriptor;

// A copy well above the descriptors the child is given, closed on exec, so the child's
// redirections cannot overwrite a pipe before it is duplicated into place.
Descriptor liftedCloseOnExec(Descriptor fd) {
    return Descriptor(fcntl(fd.get(), F_DUPFD_CLOEXEC, 10));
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
    return channel;
}

void takeStatus(int status, ShellResult& result) {
    if (WIFEXITED(status))
        result.exitStatus = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    result.ok = result.exitStatus == 0;
}

using Clock = std::chrono::steady_clock;
constexpr auto kLookWhileWaiting = std::chrono::milliseconds(20);

// The shell, the one process of the command that the runner waits for. It holds its slot
// among the running commands from its start until it has been reaped.
class Shell {
  public:
    // Started where a stop can find its session, unless a stop has come already.
    static std::optional<Shell> start(const ShellOptions& options, const std::string& commandLine,
                                      int output, int answer) {
        const std::optional<running_command::Slot> slot = running_command::aboutToStart();
        if (!slot)
            return std::nullopt;
        // posix_spawn takes non-const pointers for historical reasons; it does not write them.
        const std::string& program = options.program;
        char* const arguments[] = {const_cast<char*>(program.c_str()),
                                   const_cast<char*>(options.flags.c_str()),
                                   const_cast<char*>(commandLine.c_str()), nullptr};
        const std::optional<pid_t> pid =
            spawn::inNewSession(program.c_str(), arguments, -1, output, answer);
        running_command::started(*slot, pid);
        if (!pid)
            return std::nullopt;
        return Shell(*pid, *slot);
    }

    // Whether it has ended, without waiting; then it has been reaped and its status taken.
    bool endedYet() { return ended_ || ended(WNOHANG); }

    // Waits for it and says how it ended; ok only for an exit with status 0. Past the deadline,
    // when there is one, its session is ended first.
    void waitForEnd(ShellResult& result, std::optional<Clock::time_point> deadline) {
        while (deadline && !endedYet() && Clock::now() < *deadline)
            std::this_thread::sleep_for(kLookWhileWaiting);
        endSessionPast(deadline);
        while (!ended_)
            ended(0);
        if (status_)
            takeStatus(*status_, result);
    }

    // Kills the whole session once the deadline, when there is one, has passed, unless the
    // shell has ended: until then its number is still its own.
    void endSessionPast(std::optional<Clock::time_point> deadline) {
        if (deadline && Clock::now() >= *deadline && !endedYet())
            kill(-pid_, SIGKILL);
    }

  private:
    Shell(pid_t pid, running_command::Slot slot) : pid_(pid), slot_(slot) {}

    // Looks without reaping first: until its slot is free, a stop may signal its number, which
    // must not be handed out again meanwhile. A shell that cannot be looked at counts as ended,
    // without a status. Asked only until it has ended: the slot, once freed, may soon belong to
    // another command.
    bool ended(int options) {
        siginfo_t info{};
        const bool looked =
            waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT | options) == 0;
        const bool stillRunning = looked && info.si_pid == 0;
        if (stillRunning || (!looked && errno == EINTR))
            return false;
        ended_ = true;
        if (running_command::releaseBeforeReaping(slot_) && looked)
            status_ = spawn::reap(pid_);
        return true;
    }

    pid_t pid_;
    running_command::Slot slot_;
    bool ended_ = false;
    std::optional<int> status_;
};

// An installer started with SIGCHLD ignored (some launchers pass that on across exec) would
// have its children reaped by the system, and waitpid would find no status to read. Ignored
// or at its default, it is set anew to the plain default, which keeps the statuses (the
// no-wait flag goes with it, as sigaction says exactly which flags stay); a handler that the
// process installed is left alone.
void keepChildStatuses() {
    struct sigaction current {};
    if (sigaction(SIGCHLD, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0 ||
        (current.sa_handler != SIG_IGN && current.sa_handler != SIG_DFL))
        return;
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(SIGCHLD, &standard, nullptr);
}

ShellResult couldNotStart() {
    ShellResult result;
    result.out = kCouldNotStartShell;
    return result;
}

// What waits in the answer pipe once the shell has ended. Whatever the command left running
// may hold the pipe open, so only what is there now is read.
std::string readAnswer(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    return platform::readUpTo(fd, kKeptAnswer).bytes;
}

// The shell starts cat in the background and exits at once, so cat belongs to init from the
// start and no one has to wait for it. A background job's standard input is the null device,
// whatever it was: the stream goes to cat on another descriptor.
constexpr const char* kDrain = "exec 3<&0 </dev/null; /bin/cat <&3 >/dev/null 3<&- &";

// Hands the read end of the output to a detached process that reads and discards until every
// writer has closed it, and returns once that process is on its own (the caller then closes
// its copy). Whoever still writes neither blocks on a full pipe nor dies of a broken one,
// during the run or after the installer has ended, and nothing piles up in memory or on disk.
void leaveDraining(int readEnd) {
    char* const arguments[] = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"),
                               const_cast<char*>(kDrain), nullptr};
    if (const std::optional<pid_t> starter = spawn::inNewSession("/bin/sh", arguments, readEnd, -1))
        spawn::reap(*starter);
}

// A command's output is read as it comes, keeping only its end in memory. The stream is polled
// rather than read with blocking, so that the shell's end is noticed while something it left
// running keeps the stream open and silent.
constexpr auto kLookEvery = std::chrono::milliseconds(100);
constexpr auto kQuietGrace = std::chrono::milliseconds(100);
constexpr auto kLongestGrace = std::chrono::milliseconds(500);

int millisecondsUntil(Clock::time_point moment) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(moment - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// Whether data or end of file waits on the stream, by the deadline; a poll that fails for
// good counts as the end.
bool readyBy(int fd, Clock::time_point deadline) {
    for (;;) {
        pollfd stream{fd, POLLIN, 0};
        const int ready = poll(&stream, 1, millisecondsUntil(deadline));
        if (ready >= 0)
            return ready > 0;
        if (errno != EINTR)
            return true;
    }
}

struct StreamRead {
    // The last bytes read, at most `keep` of them: what the readers of a command's result
    // look at (its last lines). The whole stream goes to the observer only.
    std::string tail;
    // Reading stopped after the writer had gone, with the stream still open: something else
    // holds its write end.
    bool heldOpen = false;
};

// Reads until end of file in pieces of up to 64 KiB, retrying interrupted reads, and hands
// each piece to the observer (when given) as the command's output as it comes; memory stays
// at the piece and `keep` bytes however long the stream. `writerGone` is asked about every
// tenth of a second while the stream stays open; once it says yes, what is in flight is still
// read, until the stream has been quiet for a tenth of a second or half a second has passed,
// and then reading stops. A read error ends the stream early.
StreamRead readUntilEndOrWriterGone(int fd, std::size_t keep,
                                    const std::function<bool()>& writerGone,
                                    CommandObserver* observer) {
    std::array<char, 64 * 1024> buffer;
    StreamRead result;
    OutputTail tail(keep);
    bool gone = false;
    Clock::time_point nextLook = Clock::now() + kLookEvery;
    Clock::time_point graceEnd;
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (!gone && now >= nextLook) {
            gone = writerGone();
            nextLook = now + kLookEvery;
            graceEnd = now + kLongestGrace;
        }
        const Clock::time_point wait = gone ? std::min(now + kQuietGrace, graceEnd) : nextLook;
        if (!readyBy(fd, wait)) {
            if (gone) {
                result.heldOpen = true;
                break;
            }
            continue;
        }
        const ssize_t count = read(fd, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        const std::string_view piece(buffer.data(), static_cast<std::size_t>(count));
        if (observer != nullptr)
            observer->commandOutput(piece);
        tail.append(piece);
        if (gone && Clock::now() >= graceEnd) {
            result.heldOpen = true;
            break;
        }
    }
    result.tail = tail.bytes();
    return result;
}

// A tail cut inside a line starts at the next one, so no half line passes for a whole.
std::string fromALineStart(std::string tail) {
    if (tail.size() < kKeptOutput)
        return tail;
    const std::size_t feed = tail.find('\n');
    tail.erase(0, feed == std::string::npos ? 0 : feed + 1);
    return tail;
}

ShellResult run(const ShellOptions& options, const std::string& commandLine,
                CommandObserver* observer) {
    // An argument ends at its first NUL byte: what stands before it would be a different
    // command from the one asked for, so none is run.
    for (const std::string* argument : {&options.program, &options.flags, &commandLine})
        if (argument->find('\0') != std::string::npos)
            return couldNotStart();
    const bool withAnswer = options.withAnswer;
    keepChildStatuses();
    std::optional<Pipe> channel = openPipe();
    std::optional<Pipe> answer = withAnswer ? openPipe() : std::nullopt;
    if (!channel || (withAnswer && !answer))
        return couldNotStart();
    std::optional<Shell> shell =
        Shell::start(options, commandLine, channel->write.get(), answer ? answer->write.get() : -1);
    // From here only the child and whatever it starts hold the write ends, so end of file
    // arrives once they have all closed them.
    channel->write.close();
    if (answer)
        answer->write.close();
    if (!shell)
        return couldNotStart();

    std::optional<Clock::time_point> deadline;
    if (options.giveUpAfter.count() > 0)
        deadline = Clock::now() + options.giveUpAfter;
    const auto writerGone = [&shell, deadline] {
        shell->endSessionPast(deadline);
        return shell->endedYet();
    };
    StreamRead read =
        readUntilEndOrWriterGone(channel->read.get(), kKeptOutput, writerGone, observer);
    ShellResult result;
    // Something the command started still holds its output: it is left running, and its
    // output is read and dropped elsewhere, so it can go on writing after the installer ends.
    result.outputHeldOpen = read.heldOpen;
    if (read.heldOpen)
        leaveDraining(channel->read.get());
    // Closed before waiting: should reading have stopped early, a child still writing gets a
    // broken pipe instead of blocking for ever.
    channel->read.close();
    result.out = shownText(fromALineStart(std::move(read.tail)));
    // A command whose output ended before it did (it sent its output elsewhere) is waited
    // for here, and can still be stopped meanwhile.
    shell->waitForEnd(result, deadline);
    if (answer)
        result.answer = readAnswer(answer->read.get());
    return result;
}

// The command as it runs, for its observer: through another program than the login zsh, that
// program and its flags before it, so that a log shows which shell was asked.
std::string asItRuns(const std::string& commandLine, const ShellOptions& options) {
    const ShellOptions usual;
    if (options.program == usual.program && options.flags == usual.flags)
        return commandLine;
    return shellQuote(options.program) + " " + options.flags + " " + shellQuote(commandLine);
}

} // namespace

ShellResult shell(const std::string& commandLine, CommandObserver* observer,
                  const ShellOptions& options) {
    if (observer != nullptr)
        observer->commandStarted(asItRuns(commandLine, options));
    ShellResult result = run(options, commandLine, observer);
    if (observer != nullptr)
        observer->commandEnded(result);
    return result;
}
