// Sending on a socket without SIGPIPE: a peer that ends between our connecting and sending
// must not end this process.
#pragma once

namespace platform {

// The flags for send() on the socket, after setting on it whatever the system needs instead.
int quietSendFlags(int socket);

} // namespace platform
