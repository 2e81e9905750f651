// Finding the pair file the tool has just written to the Desktop, in the folders it may have
// written it to (setup/desktop_folders.h).
#pragma once

#include "platform/files.h"

#include <optional>
#include <string>
#include <vector>

// The full path of the entry, directly in one of the folders, whose name ends with
// ".tovikpair" and whose own modification time is at or after `since`: of those, the one
// modified last; on equal times the name first in byte order, then the earlier folder's.
std::optional<std::string> newestPairFileIn(const std::vector<std::string>& folders,
                                            platform::Moment since);
