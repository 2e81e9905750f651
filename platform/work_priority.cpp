/*
 * Sets the calling thread's quality-of-service class on macOS and does nothing but report success
 * elsewhere.
 */
#include "platform/work_priority.h"

#ifdef __APPLE__
#include <pthread/qos.h>
#endif

namespace platform {

bool runAsUserInitiatedWork() {
#ifdef __APPLE__
    return pthread_set_qos_class_self_np(QOS_CLASS_USER_INITIATED, 0) == 0;
#else
    return true;
#endif
}

} // namespace platform
