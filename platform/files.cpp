#include "platform/files.h"

#include "platform/descriptor.h"
#include "platform/files_system.h"
#include "platform/process.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <utility>

namespace platform {

namespace {

// The user's own entry in the user database, one field of it; empty when it cannot be read.
std::string fromUserDatabase(char* passwd::*field) {
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::size_t size = suggested > 0 ? static_cast<std::size_t>(suggested) : 4096;
    // Some systems give a size too small for long entries; grow until the record fits.
    for (; size <= (std::size_t{1} << 20); size *= 2) {
        std::string buffer(size, '\0');
        passwd entry{};
        passwd* found = nullptr;
        int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE)
            continue;
        if (error != 0 || found == nullptr || found->*field == nullptr)
            return {};
        return found->*field;
    }
    return {};
}

// Times beyond what a Moment can hold (about 1677 to 2262) are pinned to its ends rather
// than wrapped around, so a file stamped far in the future still counts as recent.
Moment momentFrom(const timespec& time) {
    using Limits = std::numeric_limits<Moment::rep>;
    constexpr Moment::rep perSecond = 1'000'000'000;
    const auto seconds = static_cast<Moment::rep>(time.tv_sec);
    const auto nanoseconds = static_cast<Moment::rep>(time.tv_nsec);
    if (seconds > (Limits::max() - nanoseconds) / perSecond)
        return Moment::max();
    if (seconds < Limits::min() / perSecond + 1)
        return Moment::min();
    return Moment(std::chrono::nanoseconds(seconds * perSecond + nanoseconds));
}

} // namespace

Moment now() {
    return std::chrono::time_point_cast<Moment::duration>(std::chrono::system_clock::now());
}

std::string localTimestamp(Moment moment) {
    using namespace std::chrono;
    const auto sinceEpoch = moment.time_since_epoch();
    const auto seconds = floor<std::chrono::seconds>(sinceEpoch);
    const auto millis = duration_cast<milliseconds>(sinceEpoch - seconds).count();
    const std::time_t whole = static_cast<std::time_t>(seconds.count());
    std::tm local{};
    if (localtime_r(&whole, &local) == nullptr)
        return {};
    char date[32];
    char offset[8];
    if (std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local) == 0 ||
        std::strftime(offset, sizeof offset, "%z", &local) == 0)
        return {};
    char millisText[8];
    std::snprintf(millisText, sizeof millisText, ".%03d", static_cast<int>(millis));
    return std::string(date) + millisText + " " + offset;
}

std::string absolutePathTidied(std::string path) {
    // A relative entry would be read against whatever folder the installer happens to run
    // in: no home at all is the honest answer.
    if (!path.starts_with('/'))
        return {};
    // "/home/h/" would make ".../h//.local/bin/tovik"; the root keeps its one slash.
    while (path.size() > 1 && path.ends_with('/'))
        path.pop_back();
    return path;
}

std::string homeDirectory() {
    const std::string fromVariable = absolutePathTidied(environmentValue("HOME").value_or(""));
    return fromVariable.empty() ? absolutePathTidied(fromUserDatabase(&passwd::pw_dir))
                                : fromVariable;
}

std::string usersShell() {
    const std::string fromVariable = absolutePathTidied(environmentValue("SHELL").value_or(""));
    return fromVariable.empty() ? absolutePathTidied(fromUserDatabase(&passwd::pw_shell))
                                : fromVariable;
}

std::string underHome(const std::string& home, std::string_view tail) {
    if (home.empty())
        return {};
    // At the root the tail's own leading slash is the only one needed.
    return home == "/" ? std::string(tail) : home + std::string(tail);
}

std::string inHomeDirectory(std::string_view tail) {
    return underHome(homeDirectory(), tail);
}

std::string xdgFolder(const char* variable, std::string_view inHome) {
    const std::string named = absolutePathTidied(environmentValue(variable).value_or(""));
    return named.empty() ? inHomeDirectory(inHome) : named;
}

// A folder passes access(X_OK) too, but a folder is no program; only files count.
bool isExecutableFile(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return false;
    return access(path.c_str(), X_OK) == 0;
}

bool isFileOrFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode));
}

std::optional<std::vector<std::string>> listFolder(const std::string& path) {
    std::error_code error;
    std::filesystem::directory_iterator entry(path, error);
    std::vector<std::string> names;
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error))
        names.push_back(entry->path().filename().string());
    if (error)
        return std::nullopt;
    return names;
}

ReadBytes readUpTo(int fd, std::size_t limit) {
    ReadBytes result{std::string(limit, '\0'), false};
    std::size_t size = 0;
    while (size < limit) {
        const ssize_t count = read(fd, result.bytes.data() + size, limit - size);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            result.failed = count < 0;
            break;
        }
        size += static_cast<std::size_t>(count);
    }
    result.bytes.resize(size);
    return result;
}

std::optional<std::string> readSmallFile(const std::string& path, std::size_t limit) {
    const Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid())
        return std::nullopt;
    ReadBytes content = readUpTo(file.get(), limit);
    if (content.failed)
        return std::nullopt;
    return std::move(content.bytes);
}

std::optional<Moment> modificationTime(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0)
        return std::nullopt;
    return momentFrom(system::modificationTimeOf(info));
}

} // namespace platform
