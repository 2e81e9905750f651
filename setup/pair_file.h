// Finding the pair file the tool has just written to the Desktop: the folders it may have
// written it to (on Linux the desktop folder that the user's XDG settings name and ~/Desktop, on
// macOS ~/Desktop alone), and the newest pair file in them.
#pragma once

#include "platform/files.h"
#include "setup/effects.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The desktop folder that the text of a user-dirs.dirs file names, read as xdg-user-dir reads
// it by sourcing the file in a shell: the last line XDG_DESKTOP_DIR="…" whose value is
// "$HOME/…" (the home joined to the rest) or "/…", backslash escapes inside the quotes undone,
// trailing slashes dropped. Nothing when no line names one in that form.
std::optional<std::string> desktopFromUserDirs(std::string_view text, const std::string& home);

// Where to look, each folder once: the XDG desktop folder from $XDG_CONFIG_HOME/user-dirs.dirs
// (~/.config when that variable holds no absolute path) when it names one, then ~/Desktop.
// Empty when there is no home directory. Read afresh at each call.
std::vector<std::string> desktopFolders(Effects& effects);

// The full path of the entry, directly in one of the folders, whose name ends with
// ".tovikpair", which is a file or a folder (a bundle may be one; a link counts by what it
// leads to, a FIFO, socket or device never counts), and whose own modification time lies from
// `since` to `until`: of those, the one modified last; on equal times the name first in byte
// order, then the earlier folder's. An entry dated later than `until` (a clock set ahead, a
// Desktop synced from another machine) was not written by this attempt, however new it looks.
std::optional<std::string> newestPairFileIn(Effects& effects,
                                            const std::vector<std::string>& folders,
                                            platform::Moment since, platform::Moment until);
