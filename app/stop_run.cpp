#include "app/stop_run.h"

#include "app/exit_status.h"
#include "platform/process.h"
#include "shell/running_command.h"

#include <atomic>

namespace {

std::atomic<bool> lastRunAllDone{false};

} // namespace

void stopRun() {
    running_command::stop();
    // Nothing is flushed: a signal may have come while a thread held a stream's lock. The
    // views write each line out whole as it comes.
    platform::endProcessAtOnce(exit_status::ofRun(lastRunAllDone.load()));
}

void recordRunEnd(bool allDone) {
    lastRunAllDone.store(allDone);
}
