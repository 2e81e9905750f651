// Finding the pair file the tool has just written to the Desktop, in each folder that
// setup/desktop_folders.h names.
#pragma once

#include "platform/files.h"

#include <optional>
#include <string>
#include <vector>

// In each folder, the full path of the first entry, in listing order, directly in it whose
// name ends with ".tovikpair" and whose own modification time is at or after `since`; of
// those, the one modified last (the earlier folder's on a tie).
std::optional<std::string> newestPairFileIn(const std::vector<std::string>& folders,
                                            platform::Moment since);

// The same in the desktop folders (desktopFolders()).
std::optional<std::string> newestPairFile(platform::Moment since);
