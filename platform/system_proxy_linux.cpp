#include "platform/system_proxy.h"

namespace platform {

ProxySettings systemProxySettings() {
    return {};
}

} // namespace platform
