// Starts a program as a child process with a changed environment, reads its standard output
// and error as they come, and waits for it with a deadline: for tests of how the installer
// process ends.
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Spawns a program with its output and error on two pipes and gathers what it writes in two
// strings, all on the caller's thread. Nothing is read in the background: bytes move only while a
// wait runs, through readSome and drain. The exit status is stored once, and from then on the
// process id is neither signalled nor waited for again.
extern char** environ;

namespace app_test {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Variables to set (a value) or to remove (nullopt); the rest of the environment stays.
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

class ChildProcess {
  public:
    ChildProcess(const std::string& program, const EnvironmentChanges& changes) {
        std::vector<std::string> entries;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            std::string text = *entry;
            // The name is the part before the first '=', so a variable to be set loses its old
            // entry here and cannot appear twice.
            if (!changes.contains(text.substr(0, text.find('='))))
                entries.push_back(text);
        }
        for (const auto& [name, value] : changes)
            if (value)
                entries.push_back(name + "=" + *value);
        // These pointers lead into the strings of `entries`, which must stay unchanged until the
        // spawn.
        std::vector<char*> envp;
        for (std::string& entry : entries)
            envp.push_back(entry.data());
        envp.push_back(nullptr);

        int out[2];
        int err[2];
        if (pipe(out) != 0 || pipe(err) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", 0, 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        // Once copied to 1 and 2, the pipe ends are closed in the child, so it holds no spare
        // write end that would keep a stream open.
        for (int fd : {out[0], out[1], err[0], err[1]})
            posix_spawn_file_actions_addclose(&actions, fd);
        std::string path = program;
        char* argv[] = {path.data(), nullptr};
        if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent gives up its write ends too; otherwise its reads would never see the end of
        // the output.
        close(out[1]);
        close(err[1]);
        outFd_ = out[0];
        errFd_ = err[0];
    }

    ~ChildProcess() {
        // A stored status means the process was already reaped and its id may belong to another
        // one by now.
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        for (int fd : {outFd_, errFd_})
            if (fd >= 0)
                close(fd);
    }

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }

    // Reads output until a line equal to `text` has come, the streams close or time is up.
    bool waitForLine(const std::string& text, milliseconds limit) {
        const auto deadline = Clock::now() + limit;
        while (!hasLine(text)) {
            if (Clock::now() >= deadline || !readSome(deadline))
                return hasLine(text);
        }
        return true;
    }

    // The wait status once the process has ended within the limit, else nothing.
    std::optional<int> waitForExit(milliseconds limit) {
        const auto deadline = Clock::now() + limit;
        while (!status_) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                status_ = status;
                break;
            }
            if (Clock::now() >= deadline)
                return std::nullopt;
            // Reading between checks keeps a child with much output from blocking on a full pipe.
            // Once the status is stored this loop reads no more, though waitForLine still can.
            readSome(std::min(deadline, Clock::now() + milliseconds(5)));
        }
        return status_;
    }

    bool running() { return !waitForExit(milliseconds(0)); }

    void killNow() {
        if (pid_ > 0 && !status_)
            kill(pid_, SIGKILL);
        waitForExit(milliseconds(5000));
    }

    const std::string& out() const { return out_; }
    const std::string& err() const { return err_; }

  private:
    // Matches whole, ended lines of standard output: "button" is found in "a\nbutton\n", but not
    // in "xbutton\n" or in "button" before its line feed.
    bool hasLine(const std::string& text) const {
        return out_ == text + "\n" || out_.starts_with(text + "\n") ||
               out_.find("\n" + text + "\n") != std::string::npos;
    }

    // Waits for output until the deadline; false once both streams have closed.
    bool readSome(Clock::time_point deadline) {
        // poll skips negative descriptors, so a closed stream does no harm while the other is
        // open.
        pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
        if (outFd_ < 0 && errFd_ < 0)
            return false;
        // A deadline already past gives 0, as a negative timeout would make poll wait without end.
        auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
        if (poll(fds, 2, int(std::max<long long>(0, left))) <= 0)
            return true;
        drain(fds[0], outFd_, out_);
        drain(fds[1], errFd_, err_);
        return true;
    }

    // One read a call, of at most 4096 bytes. A hang-up still goes through read, so bytes left in
    // the pipe come first; the -1 set at the end stops a second close.
    static void drain(const pollfd& ready, int& fd, std::string& into) {
        if (fd < 0 || (ready.revents & (POLLIN | POLLHUP | POLLERR)) == 0)
            return;
        char buffer[4096];
        ssize_t count = read(fd, buffer, sizeof buffer);
        if (count > 0) {
            into.append(buffer, std::size_t(count));
        } else {
            close(fd);
            fd = -1;
        }
    }

    pid_t pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    std::optional<int> status_;
    std::string out_;
    std::string err_;
};

// False for a process that a signal ended and for a wait that ran out of time.
inline bool exitedWith(std::optional<int> status, int code) {
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

} // namespace app_test
