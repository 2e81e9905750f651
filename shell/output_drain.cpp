#include "shell/output_drain.h"

#include "shell/spawn.h"

#include <sys/wait.h>

namespace output_drain {

namespace {

// The shell starts cat in the background and exits at once, so cat belongs to init from the
// start and no one has to wait for it. A background job's standard input is the null device,
// whatever it was: the stream goes to cat on another descriptor.
constexpr const char* kDrain = "exec 3<&0 </dev/null; /bin/cat <&3 >/dev/null 3<&- &";

} // namespace

bool leaveDraining(int readEnd) {
    char* const arguments[] = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"),
                               const_cast<char*>(kDrain), nullptr};
    const std::optional<pid_t> starter = spawn::inNewSession("/bin/sh", arguments, readEnd, -1);
    const std::optional<int> status = starter ? spawn::reap(*starter) : std::nullopt;
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

} // namespace output_drain
