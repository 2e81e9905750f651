#include "shell/running_command_system.h"

#include <sys/prctl.h>

namespace running_command::system {

// Some first processes (that of a container, say) never reap what they inherit: its ended
// processes would stay in the session until the grace period is over.
void adoptOrphans() {
    prctl(PR_SET_CHILD_SUBREAPER, 1);
}

} // namespace running_command::system
