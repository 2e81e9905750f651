// The program's name: its command, the folders of its own it keeps files in, and the name it
// gives itself in messages and to the desktop.
#pragma once

namespace platform {

inline constexpr const char* programName = "tovik-installer";

} // namespace platform
