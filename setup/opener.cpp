#include "setup/opener.h"

#include "shell/quote.h"
#include "shell/shell.h"

namespace opener {

bool openAddress(const std::string& address) {
    return shell(std::string(withDefault) + " " + shellQuote(address)).ok;
}

} // namespace opener
