// What the help says that differs from system to system. One file per system beside this
// header.
#pragma once

namespace arguments::system {

// Where the log of a run is kept, in words: lines of their own, each indented by two spaces;
// the man page says the same.
extern const char* const logPlace;

} // namespace arguments::system
