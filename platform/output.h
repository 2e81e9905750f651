// Standard output as a terminal or a pipe sees it: whether it is a terminal, writing that
// reports failure instead of raising SIGPIPE, and noticing when its reader has gone.
#pragma once

#include <signal.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <thread>

namespace platform {

bool isTerminal(int fd);

// How many columns the terminal on fd has now; nothing when fd is no terminal or the terminal
// does not say.
std::optional<std::size_t> terminalColumns(int fd);

// Writes all of the text; false when the system refused some of it (the reader has gone).
bool writeAll(int fd, std::string_view text);

// From now on a write to a pipe whose reader has gone fails instead of ending the process.
// Commands started later get SIGPIPE back at its default.
void ignoreBrokenPipes();

// ignoreBrokenPipes() for as long as it lives, around a write that must not end the process;
// destroyed, broken pipes are handled again as they were before it.
class BrokenPipesIgnored {
  public:
    BrokenPipesIgnored();
    ~BrokenPipesIgnored();
    BrokenPipesIgnored(const BrokenPipesIgnored&) = delete;
    BrokenPipesIgnored& operator=(const BrokenPipesIgnored&) = delete;

  private:
    struct sigaction before_ {};
    bool saved_ = false;
};

// Watches fd on a thread of its own for as long as it lives, and calls `gone` there once the
// reader has gone (the other end of a pipe or a socket closed, the terminal hung up). Files
// and devices never call it. Destroyed, it stops watching and waits for its thread.
class ReaderWatch {
  public:
    ReaderWatch(int fd, std::function<void()> gone);
    ~ReaderWatch();
    ReaderWatch(const ReaderWatch&) = delete;
    ReaderWatch& operator=(const ReaderWatch&) = delete;

  private:
    void watch(int fd);

    std::function<void()> gone_;
    // A pipe whose closed end wakes the thread when the watch ends; -1 when none could be had.
    int wake_[2] = {-1, -1};
    std::thread thread_;
};

} // namespace platform
