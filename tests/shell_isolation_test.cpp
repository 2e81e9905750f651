// What the child inherits from the installer, and what the installer keeps after a call:
// descriptors and signal state.
#include "shell/shell.h"
#include "shell_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <pthread.h>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// The open descriptors of this process and what each refers to, leaving out the one that
// reads the listing.
std::map<int, std::string> openDescriptors() {
    std::map<int, std::string> found;
    DIR* folder = opendir("/proc/self/fd");
    if (folder == nullptr)
        return found;
    while (dirent* entry = readdir(folder)) {
        if (entry->d_name[0] == '.')
            continue;
        int fd = std::stoi(entry->d_name);
        if (fd == dirfd(folder))
            continue;
        char target[4096];
        ssize_t length = readlinkat(dirfd(folder), entry->d_name, target, sizeof target);
        found[fd] = length > 0 ? std::string(target, static_cast<std::size_t>(length)) : "";
    }
    closedir(folder);
    return found;
}

TEST(ShellDescriptors, NoneLeakAcrossAThousandCalls) {
    fixtures::TempDir folder;
    const std::string notExecutable = folder / "plain";
    close(open(notExecutable.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));

    const std::map<int, std::string> before = openDescriptors();
    int started = 0;
    for (int i = 0; i < 1000; ++i) {
        ShellResult result;
        switch (i % 4) {
        case 0:
            result = shell("true", nullptr, {.program = "/nonexistent/zsh"});
            break;
        case 1:
            result = shell("true", nullptr, {.program = notExecutable});
            break;
        case 2:
            result = shell("print -n x");
            started += result.ok && result.out == "x";
            break;
        default:
            result = shell("exit 1");
            break;
        }
    }
    EXPECT_EQ(started, 250);
    EXPECT_EQ(openDescriptors(), before);
}

// The child lists its own descriptors with ls, which opens one more to read the listing;
// that one shows up as a link to the folder being listed and is the only extra allowed.
TEST(ShellDescriptors, ChildSeesOnlyNullInputAndOnePipe) {
    // Opened without close-on-exec, the way careless code elsewhere in a process might.
    int stray = open("/dev/null", O_RDONLY);
    ASSERT_GE(stray, 3);
    ShellResult result = shell("exec ls -l /proc/self/fd");
    close(stray);
    ASSERT_TRUE(result.ok) << result.out;

    std::map<int, std::string> seen;
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);) {
        std::size_t arrow = line.find(" -> ");
        if (arrow == std::string::npos)
            continue;
        std::size_t nameStart = line.rfind(' ', arrow - 1) + 1;
        seen[std::stoi(line.substr(nameStart, arrow - nameStart))] = line.substr(arrow + 4);
    }
    ASSERT_GE(seen.size(), 3u) << result.out;
    EXPECT_EQ(seen[0], "/dev/null");
    EXPECT_EQ(seen[1].rfind("pipe:", 0), 0u) << seen[1];
    EXPECT_EQ(seen[2], seen[1]);
    for (const auto& [fd, target] : seen) {
        if (fd <= 2)
            continue;
        EXPECT_TRUE(target.starts_with("/proc/") && target.ends_with("/fd"))
            << "descriptor " << fd << " -> " << target;
    }
    EXPECT_LE(seen.size(), 4u) << result.out;
}

// "SigBlk:" and "SigIgn:" lines of the program that zsh runs last, as it sees itself.
std::string childSignalState() {
    ShellResult result = shell("exec grep -E '^Sig(Blk|Ign):' /proc/self/status");
    return result.ok ? result.out : "failed: " + result.out;
}

std::uint64_t maskOf(const std::string& state, const std::string& field) {
    std::size_t at = state.find(field + ":");
    return at == std::string::npos ? ~0ULL
                                   : std::stoull(state.substr(at + field.size() + 1), nullptr, 16);
}

TEST(ShellSignals, ChildStartsCleanWhateverTheCallerBlocksOrIgnores) {
    const std::string clean = childSignalState();

    std::string fromDirtyThread;
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previousPipe = {};
    struct sigaction previousHangup = {};
    sigaction(SIGPIPE, &ignore, &previousPipe);
    sigaction(SIGHUP, &ignore, &previousHangup);
    std::thread worker([&] {
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGUSR1);
        sigaddset(&blocked, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
        fromDirtyThread = childSignalState();
    });
    worker.join();
    sigaction(SIGPIPE, &previousPipe, nullptr);
    sigaction(SIGHUP, &previousHangup, nullptr);

    EXPECT_EQ(maskOf(fromDirtyThread, "SigBlk"), 0u) << fromDirtyThread;
    const std::uint64_t callerIgnored = (1ULL << (SIGPIPE - 1)) | (1ULL << (SIGHUP - 1));
    EXPECT_EQ(maskOf(fromDirtyThread, "SigIgn") & callerIgnored, 0u) << fromDirtyThread;
    EXPECT_EQ(fromDirtyThread, clean);
}

} // namespace

// Inherited from a launcher that ignores SIGCHLD, the system would reap the children itself
// and leave no status to read; the runner still reports each one, and its children still
// start with SIGCHLD at its default.
TEST(ShellSignals, StatusesAreReadWhenTheCallerIgnoresChildSignals) {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous = {};
    sigaction(SIGCHLD, &ignore, &previous);

    const ShellResult ok = shell("exit 0");
    const ShellResult failed = shell("print -n why; exit 3");
    const std::string state = childSignalState();
    sigaction(SIGCHLD, &previous, nullptr);

    EXPECT_TRUE(ok.ok) << ok.out;
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.out, "why");
    EXPECT_EQ(maskOf(state, "SigIgn") & (1ULL << (SIGCHLD - 1)), 0u) << state;
}
