#include "platform/instance_lock.h"

#include "platform/files.h"
#include "platform/output.h"
#include "platform/process.h"
#include "platform/program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <initializer_list>
#include <sstream>
#include <thread>

namespace platform {

namespace {

constexpr const char* kWindowWord = "window";

// A folder of this user's that nobody else can enter.
bool isPrivateFolder(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & 077) == 0;
}

// Our folder inside `parent`, made private if missing; empty when it is not private.
std::string ownFolderIn(const std::string& parent) {
    const std::string folder = parent + "/" + programName;
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    return isPrivateFolder(folder) ? folder : std::string();
}

std::string cacheFolder() {
    const std::string cache = xdgFolder("XDG_CACHE_HOME", "/.cache");
    // A fresh home may lack its default; a folder that the variable names is left as it is.
    const std::string byDefault = inHomeDirectory("/.cache");
    if (!byDefault.empty() && cache == byDefault)
        mkdir(cache.c_str(), 0700);
    return cache;
}

// The lock record's first line, once the holder has written it: it writes right after taking
// the lock, so a moment is enough.
std::string holderRecord(int fd) {
    char buffer[64];
    for (int tries = 0; tries < 100; ++tries) {
        const ssize_t count = pread(fd, buffer, sizeof buffer, 0);
        const std::string text(buffer, static_cast<std::size_t>(count > 0 ? count : 0));
        if (const std::size_t end = text.find('\n'); end != std::string::npos)
            return text.substr(0, end);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

bool alive(long pid) {
    return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// One try; false while nobody listens at the path.
bool askOnce(const std::string& path) {
    // Opening a FIFO without waiting fails unless someone reads it, and only a listening copy
    // does: a request never lands where nobody will take it.
    const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A copy that stops listening between the opening and the writing must not end this one.
    const BrokenPipesIgnored ignored;
    struct stat info {};
    // A full FIFO holds requests that the listener has yet to take: this one is among them.
    const bool sent = fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode) &&
                      (write(fd, "\n", 1) == 1 || errno == EAGAIN);
    close(fd);
    return sent;
}

// The instance folder (platform/instance_lock.h); empty when none can be had.
std::string instanceFolder() {
    for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const std::string parent = absolutePathTidied(environmentValue(variable).value_or(""));
        if (isPrivateFolder(parent))
            return ownFolderIn(parent);
    }
    const std::string cache = cacheFolder();
    return cache.empty() ? std::string() : ownFolderIn(cache);
}

} // namespace

InstanceLock takeInstanceLock(bool showsWindow) {
    const std::string folder = instanceFolder();
    if (folder.empty())
        return {};
    const std::string path = folder + "/lock";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return {};
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Kept open, and so locked, until the process ends.
        const std::string record =
            std::to_string(getpid()) + (showsWindow ? std::string(" ") + kWindowWord : "") + "\n";
        // Written over the last record and then cut to length: emptying the file first would
        // free its block at every start. Should this fail, the lock still holds; a later copy
        // just cannot name us.
        const bool recorded = pwrite(fd, record.data(), record.size(), 0) >= 0 &&
                              ftruncate(fd, static_cast<off_t>(record.size())) == 0;
        (void)recorded;
        return {InstanceLock::State::held, 0, false};
    }
    if (errno != EWOULDBLOCK) {
        close(fd);
        return {};
    }
    std::istringstream words(holderRecord(fd));
    close(fd);
    InstanceLock lock{InstanceLock::State::heldElsewhere, 0, false};
    std::string word;
    words >> lock.holder >> word;
    lock.holderShowsWindow = word == kWindowWord;
    return lock;
}

std::string frontRequestPath() {
    const std::string folder = instanceFolder();
    return folder.empty() ? std::string() : folder + "/window";
}

// A FIFO rather than a signal to the holder's process id: opening it tells the later copy
// whether the running copy listens yet, so it can wait for a copy still opening its window
// and give up on one that ended; no signal can reach an unrelated process that took over an
// ended holder's id; and nothing has to be in place before the lock is taken. A socket would
// add a protocol of its own for nothing more; the toolkit's local socket would also load its
// network library at every start.
bool askToBringWindowToFront(const std::string& path, long holder, int patienceMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
    while (true) {
        if (askOnce(path))
            return true;
        if (std::chrono::steady_clock::now() >= deadline || !alive(holder))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

int listenForFrontRequests(const std::string& path) {
    // Only the lock's holder listens: what is at the path was left by a copy that ended.
    unlink(path.c_str());
    if (mkfifo(path.c_str(), 0600) != 0)
        return -1;
    // Reading and writing: while the listener holds a writer itself, a later copy that hangs
    // up never brings the FIFO to its end (Linux and macOS allow this, POSIX leaves it open).
    return open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
}

bool takeFrontRequests(int listener) {
    // As much as the FIFO holds, so every waiting request is taken at once.
    return !readUpTo(listener, 64 * 1024).bytes.empty();
}

void stopListening(int listener) {
    close(listener);
}

} // namespace platform
