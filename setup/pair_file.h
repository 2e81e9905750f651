// Finding the pair file the tool has just written to the Desktop.
#pragma once

#include "platform/files.h"

#include <optional>
#include <string>

// The full path of the first entry, in listing order, directly in ~/Desktop whose name ends
// with ".tovikpair" and whose own modification time is at or after `since`.
std::optional<std::string> newestPairFile(platform::Moment since);
