// Moments as people read them in a log: the local date and time with its offset from UTC.
#pragma once

#include "platform/files.h"

#include <string>

namespace platform {

// "2025-06-01 14:03:07.250 +0200"
std::string localTimestamp(Moment moment);

} // namespace platform
