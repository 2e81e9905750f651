// The texts that end a run, in the window and on a terminal.
#pragma once

namespace final_lines {

inline constexpr const char* windowDone =
    "Done. You can close this window and put the installer in the Trash.";
// The command for Terminal follows it.
inline constexpr const char* windowNotFinished = "Not finished. In Terminal: ";

} // namespace final_lines
