#include "app/stop_run.h"

#include "app/exit_status.h"
#include "platform/process.h"

void stopRun() {
    platform::endProcess(exit_status::notFinished);
}
