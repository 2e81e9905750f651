// Stand-in for the macOS SDK's <spawn.h>, for the syntax check of the Mac-only code on Linux:
// the system's own header with the flag only Apple's has, by the SDK's value.
#pragma once

#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wgnu-include-next"
#include_next <spawn.h>
#pragma clang diagnostic pop

#define POSIX_SPAWN_CLOEXEC_DEFAULT 0x4000
