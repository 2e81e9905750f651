/*
 * Makes the FIFO through the folder's descriptor, leaving the path unused; an existing name fails.
 */
#include "platform/fifo.h"

#include <sys/stat.h>

namespace platform {

bool makeFifoIn(int folder, const std::string&, const std::string& name) {
    return mkfifoat(folder, name.c_str(), 0600) == 0;
}

} // namespace platform
