/*
 * Gives the help its log place on Linux, under the XDG state folder.
 */
#include "entry/arguments_system.h"

namespace arguments::system {

const char* const logPlace = "  $XDG_STATE_HOME/tovik-installer/install.log\n"
                             "  (by default ~/.local/state/tovik-installer/install.log)\n";

} // namespace arguments::system
