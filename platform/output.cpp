#include "platform/output.h"

#include "platform/process.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

bool isTerminal(int fd) {
    return isatty(fd) == 1;
}

std::optional<std::size_t> terminalColumns(int fd) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0)
        return std::nullopt;
    return size.ws_col;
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

namespace {

// SIGPIPE ignored by the whole process; how it was handled before goes to `before` when one is
// given. False when the system refused.
bool ignoreSigpipe(struct sigaction* before) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    return sigaction(SIGPIPE, &ignore, before) == 0;
}

} // namespace

void ignoreBrokenPipes() {
    ignoreSigpipe(nullptr);
}

BrokenPipesIgnored::BrokenPipesIgnored() : saved_(ignoreSigpipe(&before_)) {}

BrokenPipesIgnored::~BrokenPipesIgnored() {
    if (saved_)
        sigaction(SIGPIPE, &before_, nullptr);
}

ReaderWatch::ReaderWatch(int fd, std::function<void()> gone) : gone_(std::move(gone)) {
    if (pipe(wake_) != 0)
        return;
    thread_ = tryStartThread([this, fd] { watch(fd); });
    if (!thread_.joinable()) {
        // Unwatched, a reader that goes is still noticed by the next failed write.
        close(wake_[0]);
        close(wake_[1]);
        wake_[1] = -1;
    }
}

ReaderWatch::~ReaderWatch() {
    if (wake_[1] < 0)
        return;
    close(wake_[1]);
    thread_.join();
    close(wake_[0]);
}

void ReaderWatch::watch(int fd) {
    // Asking for no event at all still reports an error or a hang-up, and nothing else.
    pollfd watched[] = {{fd, 0, 0}, {wake_[0], POLLIN, 0}};
    while (true) {
        const int ready = poll(watched, 2, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || watched[1].revents != 0 || (watched[0].revents & POLLNVAL) != 0)
            return;
        if ((watched[0].revents & (POLLERR | POLLHUP)) != 0)
            gone_();
        // Anything else ready means the descriptor always is: nothing to wait for.
        if (ready > 0)
            return;
    }
}

} // namespace platform
