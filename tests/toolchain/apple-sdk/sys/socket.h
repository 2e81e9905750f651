// Stand-in for the macOS SDK's <sys/socket.h>, for the syntax check of the Mac-only code on
// Linux: the system's own header, with the option that only the Mac has.
#pragma once
#pragma GCC system_header

#include_next <sys/socket.h>

#define SO_NOSIGPIPE 0x1022
