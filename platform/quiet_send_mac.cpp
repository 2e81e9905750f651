// macOS has no MSG_NOSIGNAL: the socket itself is told not to raise the signal.
#include "platform/quiet_send.h"

#include <sys/socket.h>

namespace platform {

int quietSendFlags(int socket) {
    const int on = 1;
    setsockopt(socket, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
    return 0;
}

} // namespace platform
