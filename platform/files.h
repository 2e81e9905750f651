// The home directory and the few file-system questions the setup asks.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace platform {

using Moment = std::chrono::time_point<std::chrono::system_clock, std::chrono::nanoseconds>;

Moment now();

// HOME when it holds an absolute path, else the user database; read at each call.
std::string homeDirectory();

// True when a file (a link followed) exists at the path and the current user may execute it;
// a folder never passes.
bool isExecutableFile(const std::string& path);

// Names directly inside the folder, hidden ones included, "." and ".." left out, in the
// order the system lists them; nothing when the folder cannot be read.
std::optional<std::vector<std::string>> listFolder(const std::string& path);

// The entry's own modification time (a link is not followed), at full precision.
std::optional<Moment> modificationTime(const std::string& path);

} // namespace platform
