// Only macOS runs a new thread below the class of the work the user waits for.
#include "platform/work_priority.h"

namespace platform {

bool runAsUserInitiatedWork() {
    return true;
}

} // namespace platform
