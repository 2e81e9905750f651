/*
 * Falls back to the calling thread when a new one cannot start.
 */
#include "platform/process.h"

#include <unistd.h>

#include <system_error>

namespace platform {

std::thread startThread(std::function<void()> job) {
    try {
        // Copied, not moved: after a failed start the job is still needed below.
        return std::thread(job);
    } catch (const std::system_error&) {
    }
    job();
    return {};
}

void endProcessAtOnce(int status) {
    _exit(status);
}

} // namespace platform
