/*
 * Gives the help its log place on macOS, under ~/Library/Logs.
 */
#include "entry/arguments_system.h"

namespace arguments::system {

const char* const logPlace = "  ~/Library/Logs/tovik-installer/install.log\n";

} // namespace arguments::system
