/*
 * Sets the calling thread's class through pthreads.
 */
#include "platform/work_priority.h"

#include <pthread/qos.h>

namespace platform {

bool runAsUserInitiatedWork() {
    // Relative priority 0 is the highest allowed.
    return pthread_set_qos_class_self_np(QOS_CLASS_USER_INITIATED, 0) == 0;
}

} // namespace platform
