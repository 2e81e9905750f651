// What the file-system questions take that each system spells its own way. One file per
// system beside this header.
#pragma once

#include <sys/stat.h>

#include <ctime>

namespace platform::system {

// The modification time that stat or lstat gave, at full precision.
timespec modificationTimeOf(const struct stat& info);

} // namespace platform::system
