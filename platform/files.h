// The home directory and the user's shell, the few file-system questions the setup asks, and the
// moments that file times and the log's time stamps are given in.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using Moment = std::chrono::time_point<std::chrono::system_clock, std::chrono::nanoseconds>;

Moment now();

// The moment as people read it in a log: the local date and time with its offset from UTC,
// "2025-06-01 14:03:07.250 +0200".
std::string localTimestamp(Moment moment);

// HOME when it holds an absolute path, else the user database's entry when that is absolute,
// without trailing slashes ("/" stays); empty when neither gives one. Read at each call.
std::string homeDirectory();

// The user's shell: SHELL when it holds an absolute path, else the user database's entry when
// that is absolute; empty when neither gives one. Read at each call.
std::string usersShell();

// The path without its trailing slashes ("/" stays) when it is absolute; else empty: the one
// place paths from settings and the environment are tidied.
std::string absolutePathTidied(std::string path);

// A path inside the home directory: the home followed by `tail`, which begins with "/";
// empty when there is no home directory (`home` empty).
std::string underHome(const std::string& home, std::string_view tail);
// The same for this user's home directory.
std::string inHomeDirectory(std::string_view tail);

// One of freedesktop.org's XDG base directories: what `variable` holds when it is an absolute
// path, without its trailing slashes ("/" stays); else inHomeDirectory(`inHome`), its default.
// Read at each call.
std::string xdgFolder(const char* variable, std::string_view inHome);

// True when a file (a link followed) exists at the path and the current user may execute it;
// a folder never passes.
bool isExecutableFile(const std::string& path);

// True when a regular file or a folder stands at the path (a link followed): no FIFO, socket
// or device.
bool isFileOrFolder(const std::string& path);

// Names directly inside the folder, hidden ones included, "." and ".." left out, in the
// order the system lists them; nothing when the folder cannot be read.
std::optional<std::vector<std::string>> listFolder(const std::string& path);

// What reads of `fd` give until `limit` bytes, the end of the file or a read that fails (on a
// descriptor that does not wait, one that finds nothing more yet), interrupted reads retried.
struct ReadBytes {
    std::string bytes;
    bool failed = false;
};
ReadBytes readUpTo(int fd, std::size_t limit);

// The whole of a small file (a link followed), at most `limit` bytes of it; nothing when it
// cannot be opened or read.
std::optional<std::string> readSmallFile(const std::string& path, std::size_t limit);

// The entry's own modification time (a link is not followed), at full precision.
std::optional<Moment> modificationTime(const std::string& path);

} // namespace platform
