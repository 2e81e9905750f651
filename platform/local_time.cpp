/*
 * Splits a moment into whole seconds, which the C library turns into local calendar fields, and a
 * millisecond remainder, then joins date, fraction and offset. A failed conversion gives an empty
 * string.
 */
#include "platform/local_time.h"

#include <cstdio>
#include <ctime>

namespace platform {

std::string localTimestamp(Moment moment) {
    using namespace std::chrono;
    const auto sinceEpoch = moment.time_since_epoch();
    // Rounds down, so the remainder stays within 0 to 999 before 1970 too: -0.25 s gives second -1
    // and 750 ms.
    const auto seconds = floor<std::chrono::seconds>(sinceEpoch);
    const auto millis = duration_cast<milliseconds>(sinceEpoch - seconds).count();
    const std::time_t whole = static_cast<std::time_t>(seconds.count());
    std::tm local{};
    if (localtime_r(&whole, &local) == nullptr)
        return {};
    char date[32];
    char offset[8];
    if (std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local) == 0 ||
        std::strftime(offset, sizeof offset, "%z", &local) == 0)
        return {};
    char millisText[8];
    std::snprintf(millisText, sizeof millisText, ".%03d", static_cast<int>(millis));
    return std::string(date) + millisText + " " + offset;
}

} // namespace platform
