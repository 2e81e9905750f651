// Making a FIFO inside a folder that is open, the way each system can. One file per system
// beside this header.
#pragma once

#include <string>

namespace platform {

// Makes a FIFO named `name`, mode 0600 less the umask, in the folder open at `folder`, whose
// path is `folderPath`; whether it could. Where the system has no call that makes it through
// the descriptor, it is made by the path: the caller opens it through the descriptor all the
// same, so one made elsewhere (a folder swapped in meanwhile) is never used.
bool makeFifoIn(int folder, const std::string& folderPath, const std::string& name);

} // namespace platform
