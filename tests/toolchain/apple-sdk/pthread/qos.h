// Stand-in for the macOS SDK's <pthread/qos.h>, for the syntax check of the Mac-only code on
// Linux: the declarations the installer uses, with the SDK's names and types.
#pragma once

#include <pthread.h>
#include <sys/qos.h>

#ifdef __cplusplus
extern "C" {
#endif
int pthread_set_qos_class_self_np(qos_class_t __qos_class, int __relative_priority);
#ifdef __cplusplus
}
#endif
