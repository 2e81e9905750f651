#include "shell/command_observer.h"

#include <utility>

namespace {

// Per thread: each run of the steps has a worker of its own, and nothing is shared.
thread_local CommandObserver* current = nullptr;

} // namespace

CommandObserver* observeCommands(CommandObserver* observer) {
    return std::exchange(current, observer);
}

CommandObserver* commandObserver() {
    return current;
}
