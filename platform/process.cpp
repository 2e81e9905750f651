#include "platform/process.h"

#include <unistd.h>

#include <cstdio>
#include <system_error>
#include <thread>

namespace platform {

void endProcess(int status) {
    // _exit skips exit handlers and static destructors, which would tear the toolkit down
    // under a thread that may still be using it; only buffered output needs saving.
    std::fflush(nullptr);
    _exit(status);
}

void endProcessAtOnce(int status) {
    _exit(status);
}

void runInBackground(std::function<void()> job) {
    try {
        std::thread(job).detach();
        return;
    } catch (const std::system_error&) {
        // No thread to be had: doing the job here, late, beats never doing it.
    }
    job();
}

} // namespace platform
