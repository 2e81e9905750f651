// NSProcessInfo's user-initiated activity rather than an IOKit power assertion: the one call
// keeps both App Nap and idle system sleep away (an assertion covers sleep only, and App Nap
// would still need this call), and the display may still sleep. Manual reference counting, the
// compiler's default for this file.
#include "window/stay_awake.h"

#import <Foundation/Foundation.h>

namespace ui {

namespace {

// Shown by `pmset -g assertions` while the run goes on.
NSString* const kReason = @"Setting up tovik";

} // namespace

void StayAwake::hold() {
    if (activity_ != nullptr)
        return;
    @autoreleasepool {
        id<NSObject> activity =
            [[NSProcessInfo processInfo] beginActivityWithOptions:NSActivityUserInitiated
                                                           reason:kReason];
        activity_ = static_cast<void*>([activity retain]);
    }
}

void StayAwake::release() {
    if (activity_ == nullptr)
        return;
    @autoreleasepool {
        id<NSObject> activity = static_cast<id<NSObject>>(activity_);
        activity_ = nullptr;
        [[NSProcessInfo processInfo] endActivity:activity];
        [activity release];
    }
}

} // namespace ui
