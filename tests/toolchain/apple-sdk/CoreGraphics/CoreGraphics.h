// Stand-in for the macOS SDK's <CoreGraphics/CoreGraphics.h>, for the syntax check of the
// Mac-only code on Linux: the declarations the installer uses, with the SDK's names and types.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#ifdef __cplusplus
extern "C" {
#endif
CFDictionaryRef CGSessionCopyCurrentDictionary(void);
#ifdef __cplusplus
}
#endif
