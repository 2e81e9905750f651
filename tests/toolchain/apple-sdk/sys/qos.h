// Stand-in for the macOS SDK's <sys/qos.h>, for the syntax check of the Mac-only code on
// Linux: the declarations the installer uses, with the SDK's names, types and values.
#pragma once

typedef enum {
    QOS_CLASS_USER_INTERACTIVE = 0x21,
    QOS_CLASS_USER_INITIATED = 0x19,
    QOS_CLASS_DEFAULT = 0x15,
    QOS_CLASS_UTILITY = 0x11,
    QOS_CLASS_BACKGROUND = 0x09,
    QOS_CLASS_UNSPECIFIED = 0x00,
} qos_class_t;

#ifdef __cplusplus
extern "C" {
#endif
qos_class_t qos_class_self(void);
qos_class_t qos_class_main(void);
#ifdef __cplusplus
}
#endif
