#include "platform/output.h"

#include "platform/process.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace platform {

bool isTerminal(int fd) {
    return isatty(fd) == 1;
}

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void ignoreBrokenPipes() {
    std::signal(SIGPIPE, SIG_IGN);
}

void whenReaderGone(int fd, std::function<void()> gone) {
    runInBackground([fd, gone = std::move(gone)] {
        // Asking for no event at all still reports an error or a hang-up, and nothing else.
        pollfd watched{fd, 0, 0};
        while (true) {
            const int ready = poll(&watched, 1, -1);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready < 0 || (watched.revents & POLLNVAL) != 0)
                return;
            if ((watched.revents & (POLLERR | POLLHUP)) != 0)
                gone();
            // Anything else ready means the descriptor always is: nothing to wait for.
            if (ready > 0)
                return;
        }
    });
}

} // namespace platform
