#include "setup/opener.h"

namespace opener {

// Desktop-entry ids are reverse-DNS names, like the Mac's bundle identifiers.
const std::string_view withApp = "gtk-launch";
const std::string_view withDefault = "xdg-open";

} // namespace opener
