#include "setup/opener.h"

#include "shell/shell.h"

namespace opener {

// In the background of its shell: an opener that runs the browser itself returns only when
// the browser ends, and the installer's Close must not wait for that, nor its stop end it.
std::string openAddressLine(const std::string& address) {
    return std::string(withDefault) + " " + shellQuote(address) + " >/dev/null 2>&1 &";
}

} // namespace opener
