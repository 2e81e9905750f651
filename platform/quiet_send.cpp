/*
 * Suppresses SIGPIPE through a flag per send, leaving the socket itself unchanged.
 */
#include "platform/quiet_send.h"

#include <sys/socket.h>

namespace platform {

int quietSendFlags(int) {
    return MSG_NOSIGNAL;
}

} // namespace platform
