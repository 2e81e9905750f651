// The quality of service the steps run at. Plain C++ header.
#pragma once

namespace platform {

// Asks the system to run the calling thread as work the user started and waits for:
// user-initiated on macOS, where a new thread would run at the default class. Elsewhere
// nothing changes. Whether the class was set, true where there is none to set.
//
// The commands a step starts need nothing of the kind: macOS lets a spawn only cap a child's
// class (at utility or background), and an uncapped child runs at its usual class.
bool runAsUserInitiatedWork();

} // namespace platform
