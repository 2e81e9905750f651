// Stand-in for the macOS SDK's <sys/stat.h>, for the syntax check of the Mac-only code on
// Linux: the system's own header, its modification time by the name Apple's has.
#pragma once

#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wgnu-include-next"
#include_next <sys/stat.h>
#pragma clang diagnostic pop

#define st_mtimespec st_mtim
