#include "platform/log_file.h"

#include "platform/output.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace platform {

namespace {

// mkdir -p, each new folder private: what exists already is left as it is.
bool makeFolders(const std::string& path) {
    // Nearly always there from an earlier run: one call instead of one per level.
    if (mkdir(path.c_str(), 0700) == 0 || errno == EEXIST)
        return true;
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

// The folder itself, never what a link in its place points to; only when it is this user's.
Descriptor openOwnFolder(const std::string& path) {
    Descriptor folder(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!folder.valid() || fstat(folder.get(), &info) != 0 || info.st_uid != geteuid() ||
        ((info.st_mode & 07777) != 0700 && fchmod(folder.get(), 0700) != 0))
        return Descriptor();
    return folder;
}

// Removes the entry in `folder` and, when it is a folder (never one that a link leads to),
// all it holds, through descriptors, so that nothing outside is touched whatever is swapped in
// meanwhile. Whether it is gone.
bool removeEntry(int folder, const char* name) {
    if (unlinkat(folder, name, 0) == 0 || errno == ENOENT)
        return true;
    const int inside = openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (inside < 0)
        return false;
    DIR* listing = fdopendir(inside);
    if (listing == nullptr) {
        close(inside);
        return false;
    }
    while (const dirent* entry = readdir(listing)) {
        const std::string_view entryName = entry->d_name;
        if (entryName != "." && entryName != "..")
            removeEntry(inside, entry->d_name);
    }
    closedir(listing);
    return unlinkat(folder, name, AT_REMOVEDIR) == 0;
}

} // namespace

LogFile LogFile::create(const std::string& folder, const std::string& name) {
    if (!folder.starts_with('/') || !makeFolders(folder))
        return {};
    const Descriptor own = openOwnFolder(folder);
    if (!own.valid())
        return {};
    const std::string earlier = name + ".1";
    // When the previous log cannot be moved aside (a folder stands at its new name, or it is
    // a folder itself where a file stands at that name), it is removed instead, a folder with
    // all it holds: an earlier run never leaves this one without a log.
    if (renameat(own.get(), name.c_str(), own.get(), earlier.c_str()) != 0 && errno != ENOENT)
        removeEntry(own.get(), name.c_str());
    // O_EXCL: a fresh file or none, so nothing planted there is ever written through.
    const int fd = openat(own.get(), name.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_APPEND, 0600);
    if (fd < 0)
        return {};
    // The mode asked for, whatever the umask took away.
    fchmod(fd, 0600);
    return LogFile(fd);
}

void LogFile::write(std::string_view bytes) {
    if (file_.valid() && !writeAll(file_.get(), bytes))
        file_.close();
}

} // namespace platform
