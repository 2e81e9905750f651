// A terminal session without the window server (logged in over SSH) has no session
// dictionary; the toolkit would fail there.
#include "window/display_check.h"

#include "platform/process.h"
#include "window/display_check_system.h"

#include <CoreGraphics/CoreGraphics.h>

namespace ui {

DisplayCheck checkDisplay() {
    using Outcome = DisplayCheck::Outcome;
    if (!platform::environmentValue("QT_QPA_PLATFORM").value_or("").empty())
        return {Outcome::usable, {}, {}};
    CFDictionaryRef session = CGSessionCopyCurrentDictionary();
    if (session == nullptr)
        return {Outcome::unusable, {}, "this session has no window server (logged in over SSH?)"};
    CFRelease(session);
    return {Outcome::usable, {}, {}};
}

// The check keeps nothing open.
void system::toolkitConnected() {}

} // namespace ui
