#include "platform/instance_lock.h"

#include "platform/environment.h"
#include "platform/files.h"
#include "platform/quiet_send.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <initializer_list>
#include <sstream>
#include <thread>

namespace platform {

namespace {

constexpr const char* kFolderName = "tovik-installer";
constexpr const char* kWindowWord = "window";
// Wider than any record ("<pid> window"), the newline included: each holder writes over the
// last one's record in place.
constexpr std::size_t kRecordWidth = 24;

// A folder of this user's that nobody else can enter.
bool isPrivateFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && path.starts_with('/') && lstat(path.c_str(), &info) == 0 &&
           S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

// Our folder inside `parent`, made private if missing; empty when it is not private.
std::string ownFolderIn(const std::string& parent) {
    const std::string folder = parent + "/" + kFolderName;
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    return isPrivateFolder(folder) ? folder : std::string();
}

std::string cacheFolder() {
    const std::string named = environmentValue("XDG_CACHE_HOME").value_or("");
    if (named.starts_with('/'))
        return named;
    const std::string cache = inHomeDirectory("/.cache");
    if (!cache.empty())
        mkdir(cache.c_str(), 0700);
    return cache;
}

std::string readAll(int fd) {
    std::string text;
    char buffer[128];
    ssize_t count = 0;
    off_t at = 0;
    while ((count = pread(fd, buffer, sizeof buffer, at)) > 0) {
        text.append(buffer, static_cast<std::size_t>(count));
        at += count;
    }
    return text;
}

bool alive(long pid) {
    return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// False when the path is too long for a socket's address.
bool socketAddress(const std::string& socketPath, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    return true;
}

// The running copy's descriptors never block its event loop, and commands it starts never
// hold them.
bool makeQuietDescriptor(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0 &&
           fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

bool knockOnce(const std::string& socketPath) {
    sockaddr_un address{};
    if (!socketAddress(socketPath, address))
        return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    bool answered = false;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        send(fd, "front\n", 6, quietSendFlags(fd)) == 6) {
        pollfd reply{fd, POLLIN, 0};
        char answer = 0;
        answered =
            poll(&reply, 1, 5000) == 1 && recv(fd, &answer, 1, 0) == 1 && answer == frontAnswer;
    }
    close(fd);
    return answered;
}

} // namespace

std::string instanceFolder() {
    for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        std::string parent = environmentValue(variable).value_or("");
        while (parent.size() > 1 && parent.ends_with('/'))
            parent.pop_back();
        if (isPrivateFolder(parent))
            return ownFolderIn(parent);
    }
    const std::string cache = cacheFolder();
    return cache.empty() ? std::string() : ownFolderIn(cache);
}

std::string instanceSocketPath() {
    const std::string folder = instanceFolder();
    return folder.empty() ? std::string() : folder + "/window";
}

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
        std::string record =
            std::to_string(getpid()) + (showsWindow ? std::string(" ") + kWindowWord : "");
        // Padded to one width and written over the last one, not truncated first: on a disk,
        // freeing the file's block costs more than the rest of taking the lock together.
        record.resize(kRecordWidth - 1, ' ');
        record += '\n';
        // Should this fail, the lock still holds; a later copy just cannot name us.
        const bool recorded = pwrite(fd, record.data(), record.size(), 0) >= 0;
        (void)recorded;
        return {InstanceLock::State::held, 0, false};
    }
    if (errno != EWOULDBLOCK) {
        close(fd);
        return {};
    }
    // The holder writes its record right after taking the lock: give it a moment.
    std::string record;
    for (int tries = 0; tries < 100 && (record = readAll(fd)).find('\n') == std::string::npos;
         ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    close(fd);
    InstanceLock lock{InstanceLock::State::heldElsewhere, 0, false};
    std::istringstream words(record);
    std::string word;
    words >> lock.holder >> word;
    lock.holderShowsWindow = word == kWindowWord;
    return lock;
}

bool knockAtRunningCopy(const std::string& socketPath, long holder, int patienceMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
    while (true) {
        if (knockOnce(socketPath))
            return true;
        if (std::chrono::steady_clock::now() >= deadline || !alive(holder))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

int listenForKnocks(const std::string& socketPath) {
    sockaddr_un address{};
    if (!socketAddress(socketPath, address))
        return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    unlink(socketPath.c_str());
    if (!makeQuietDescriptor(fd) ||
        bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    // The folder is the user's alone already; the socket is too.
    if (chmod(socketPath.c_str(), 0600) != 0 || listen(fd, 8) != 0) {
        stopListening(fd, socketPath);
        return -1;
    }
    return fd;
}

void stopListening(int listener, const std::string& socketPath) {
    close(listener);
    unlink(socketPath.c_str());
}

int takeKnocker(int listener) {
    while (true) {
        const int fd = accept(listener, nullptr, nullptr);
        if (fd < 0 && errno == EINTR)
            continue;
        if (fd < 0)
            return -1;
        if (makeQuietDescriptor(fd))
            return fd;
        close(fd);
    }
}

Knock readKnock(int connection) {
    char buffer[64];
    ssize_t count = 0;
    while ((count = recv(connection, buffer, sizeof buffer, 0)) < 0 && errno == EINTR) {
    }
    if (count > 0)
        return Knock::knocked;
    return count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? Knock::notYet : Knock::gone;
}

void answerKnock(int connection) {
    // A later copy that has given up meanwhile just misses the answer.
    const bool sent = send(connection, &frontAnswer, 1, quietSendFlags(connection)) == 1;
    (void)sent;
    hangUp(connection);
}

void hangUp(int connection) {
    close(connection);
}

} // namespace platform
