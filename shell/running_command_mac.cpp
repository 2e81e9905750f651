/*
 * Meets the per-system interface with a no-op.
 */
#include "shell/running_command_system.h"

namespace running_command::system {

// Must stay defined, or calls to it fail to link.
void adoptOrphans() {}

} // namespace running_command::system
