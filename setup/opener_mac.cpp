/*
 * Defines both macOS openers; the header's extern declarations give these constants external
 * linkage.
 */
#include "setup/opener.h"

namespace opener {

const std::string_view withApp = "open -b";
const std::string_view withDefault = "open";

} // namespace opener
