#include "platform/fifo.h"

#include <sys/stat.h>

namespace platform {

// mkfifoat came with macOS 13; a build for an older one (a Qt that still supports it) falls
// back to the path there.
bool makeFifoIn(int folder, const std::string& folderPath, const std::string& name) {
    if (__builtin_available(macOS 13.0, *))
        return mkfifoat(folder, name.c_str(), 0600) == 0;
    return mkfifo((folderPath + "/" + name).c_str(), 0600) == 0;
}

} // namespace platform
