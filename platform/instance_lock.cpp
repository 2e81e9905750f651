#include "platform/instance_lock.h"

#include "platform/descriptor.h"
#include "platform/fifo.h"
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
#include <optional>
#include <sstream>
#include <thread>
#include <utility>

namespace platform {

namespace {

constexpr const char* kWindowWord = "window";

// A folder of this user's that nobody else can enter, as open: whatever takes its place at the
// path afterwards, what is made through the descriptor lands in the folder that was checked.
bool isPrivateFolder(const Descriptor& folder) {
    struct stat info {};
    return folder.valid() && fstat(folder.get(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

// The folder itself, never what a link in its place points to.
Descriptor openFolderAt(int parent, const std::string& name) {
    return Descriptor(
        openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

struct Folder {
    Descriptor fd;
    std::string path;
};

// Our folder inside `parent`, made private if missing; nothing when it is not private.
std::optional<Folder> ownFolderIn(const Descriptor& parent, const std::string& parentPath) {
    if (!parent.valid() || (mkdirat(parent.get(), programName, 0700) != 0 && errno != EEXIST))
        return std::nullopt;
    Folder own{openFolderAt(parent.get(), programName), parentPath + "/" + programName};
    if (!isPrivateFolder(own.fd))
        return std::nullopt;
    return own;
}

std::string cacheFolder() {
    const std::string cache = xdgFolder("XDG_CACHE_HOME", "/.cache");
    // A fresh home may lack its default; a folder that the variable names is left as it is.
    const std::string byDefault = inHomeDirectory("/.cache");
    if (!byDefault.empty() && cache == byDefault)
        mkdir(cache.c_str(), 0700);
    return cache;
}

// The folder that holds `path`, and the name in it, when that folder is private; a request's
// path is taken apart so that the FIFO is made, opened and removed through the checked folder.
std::optional<std::pair<Descriptor, std::string>> privateFolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash + 1 == path.size())
        return std::nullopt;
    Descriptor folder = openFolderAt(AT_FDCWD, slash == 0 ? "/" : path.substr(0, slash));
    if (!isPrivateFolder(folder))
        return std::nullopt;
    return std::pair(std::move(folder), path.substr(slash + 1));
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
    const auto folder = privateFolderOf(path);
    if (!folder)
        return false;
    // Opening a FIFO without waiting fails unless someone reads it, and only a listening copy
    // does: a request never lands where nobody will take it.
    const Descriptor fifo(openat(folder->first.get(), folder->second.c_str(),
                                 O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (!fifo.valid())
        return false;
    // A copy that stops listening between the opening and the writing must not end this one.
    const BrokenPipesIgnored ignored;
    struct stat info {};
    // A full FIFO holds requests that the listener has yet to take: this one is among them.
    const bool sent = fstat(fifo.get(), &info) == 0 && S_ISFIFO(info.st_mode) &&
                      (write(fifo.get(), "\n", 1) == 1 || errno == EAGAIN);
    return sent;
}

// The instance folder (platform/instance_lock.h); nothing when none can be had.
std::optional<Folder> instanceFolder() {
    for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const std::string parent = absolutePathTidied(environmentValue(variable).value_or(""));
        if (parent.empty())
            continue;
        Descriptor parentFolder = openFolderAt(AT_FDCWD, parent);
        if (isPrivateFolder(parentFolder))
            return ownFolderIn(parentFolder, parent);
    }
    const std::string cache = cacheFolder();
    if (cache.empty())
        return std::nullopt;
    return ownFolderIn(Descriptor(open(cache.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), cache);
}

} // namespace

InstanceLock takeInstanceLock(bool showsWindow) {
    const std::optional<Folder> folder = instanceFolder();
    if (!folder)
        return {};
    const int fd =
        openat(folder->fd.get(), "lock", O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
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
    const std::optional<Folder> folder = instanceFolder();
    return folder ? folder->path + "/window" : std::string();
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
    const auto folder = privateFolderOf(path);
    if (!folder)
        return -1;
    const auto& [fd, name] = *folder;
    // Only the lock's holder listens: what is at the path was left by a copy that ended.
    unlinkat(fd.get(), name.c_str(), 0);
    if (!makeFifoIn(fd.get(), path.substr(0, path.size() - name.size() - 1), name))
        return -1;
    // Reading and writing: while the listener holds a writer itself, a later copy that hangs
    // up never brings the FIFO to its end (Linux and macOS allow this, POSIX leaves it open).
    return openat(fd.get(), name.c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
}

bool takeFrontRequests(int listener) {
    // As much as the FIFO holds, so every waiting request is taken at once.
    return !readUpTo(listener, 64 * 1024).bytes.empty();
}

void stopListening(int listener) {
    close(listener);
}

} // namespace platform
