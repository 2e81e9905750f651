#include "shell/stream_reader.h"

#include "shell/command_observer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <unistd.h>

namespace {

// Poll the stream rather than block in read(), so that the writer's end is noticed while
// others keep the stream open and silent.
constexpr auto kLookEvery = std::chrono::milliseconds(100);
constexpr auto kQuietGrace = std::chrono::milliseconds(100);
constexpr auto kLongestGrace = std::chrono::milliseconds(500);

using Clock = std::chrono::steady_clock;

int millisecondsUntil(Clock::time_point moment) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(moment - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// Whether data or end of file waits on the stream, by the deadline; a poll that fails for
// good counts as the end.
bool readyBy(int fd, Clock::time_point deadline) {
    for (;;) {
        pollfd stream{fd, POLLIN, 0};
        const int ready = poll(&stream, 1, millisecondsUntil(deadline));
        if (ready >= 0)
            return ready > 0;
        if (errno != EINTR)
            return true;
    }
}

// Appends and trims now and then rather than at every piece, so keeping the end costs a copy
// of it once per `keep` bytes read.
void keepEnd(std::string& tail, std::string_view piece, std::size_t keep) {
    tail.append(piece);
    if (tail.size() > 2 * keep)
        tail.erase(0, tail.size() - keep);
}

} // namespace

StreamRead readUntilEndOrWriterGone(int fd, std::size_t keep,
                                    const std::function<bool()>& writerGone,
                                    CommandObserver* observer) {
    std::array<char, 64 * 1024> buffer;
    StreamRead result;
    bool gone = false;
    Clock::time_point nextLook = Clock::now() + kLookEvery;
    Clock::time_point graceEnd;
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (!gone && now >= nextLook) {
            gone = writerGone();
            nextLook = now + kLookEvery;
            graceEnd = now + kLongestGrace;
        }
        const Clock::time_point wait = gone ? std::min(now + kQuietGrace, graceEnd) : nextLook;
        if (!readyBy(fd, wait)) {
            if (gone) {
                result.heldOpen = true;
                break;
            }
            continue;
        }
        const ssize_t count = read(fd, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        const std::string_view piece(buffer.data(), static_cast<std::size_t>(count));
        if (observer != nullptr)
            observer->commandOutput(piece);
        keepEnd(result.tail, piece, keep);
        if (gone && Clock::now() >= graceEnd) {
            result.heldOpen = true;
            break;
        }
    }
    if (result.tail.size() > keep)
        result.tail.erase(0, result.tail.size() - keep);
    return result;
}
