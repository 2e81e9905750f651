// Standard output as a terminal or a pipe sees it: whether it is a terminal, writing that
// reports failure instead of raising SIGPIPE, and noticing when its reader has gone.
#pragma once

#include <functional>
#include <string_view>

namespace platform {

bool isTerminal(int fd);

// Writes all of the text; false when the system refused some of it (the reader has gone).
bool writeAll(int fd, std::string_view text);

// From now on a write to a pipe whose reader has gone fails instead of ending the process.
// Commands started later get SIGPIPE back at its default.
void ignoreBrokenPipes();

// Calls `gone` on a thread of its own once the reader of fd has gone (the other end of a
// pipe or a socket closed, the terminal hung up). Files and devices never call it.
void whenReaderGone(int fd, std::function<void()> gone);

} // namespace platform
