// Stand-in for the macOS SDK's <CoreGraphics/CoreGraphics.h>, for the syntax check of the
// Mac-only code on Linux: the declarations the installer uses, with the SDK's names and types.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif
typedef const void* CFTypeRef;
typedef const struct __CFDictionary* CFDictionaryRef;
CFDictionaryRef CGSessionCopyCurrentDictionary(void);
void CFRelease(CFTypeRef cf);
#ifdef __cplusplus
}
#endif
