// The user's folders whose place differs from system to system: where logs go, and where the
// desktop settings say the desktop is kept. Read afresh at each call; empty (or nothing)
// without a home directory.
#pragma once

#include <optional>
#include <string>

namespace platform {

// Linux: $XDG_STATE_HOME when it holds an absolute path, else ~/.local/state. macOS:
// ~/Library/Logs.
std::string logsFolder();

// Linux: the file that names the user's folders, $XDG_CONFIG_HOME/user-dirs.dirs
// (~/.config when the variable holds no absolute path). macOS keeps the desktop at ~/Desktop
// and has no such file: nothing.
std::optional<std::string> userDirsFile();

} // namespace platform
