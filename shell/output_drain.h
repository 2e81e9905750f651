// What becomes of a command's output once the runner stops reading it while a process the
// command started still holds it: a drainer of its own reads it to its end and drops it.
#pragma once

namespace output_drain {

// Hands the read end of the output to a detached process that reads and discards until every
// writer has closed it, and returns once that process is on its own (the caller then closes
// its copy). Whoever still writes neither blocks on a full pipe nor dies of a broken one,
// during the run or after the installer has ended, and nothing piles up in memory or on disk.
// False when no drainer could be started.
bool leaveDraining(int readEnd);

} // namespace output_drain
