#include "app/step_progress.h"

#include "platform/process.h"
#include "shell/shell.h"
#include "text/shown_text.h"

#include <chrono>

namespace {

// At most ten lines a second: faster than that, a line is not read, only seen to flicker.
constexpr std::chrono::milliseconds kEvery{100};

bool isContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Where rendering the tail starts: after its first line feed, else after its first carriage
// return, so that the line drawn starts where the program began it (or began redrawing it);
// else at the first whole character. What went before no longer shows on a terminal either,
// but for a line redrawn shorter than before, or a sequence reaching back above it.
std::size_t renderFrom(std::string_view tail) {
    if (tail.size() < StepProgress::kTail)
        return 0;
    for (const char start : {'\n', '\r'})
        if (const std::size_t at = tail.find(start); at != std::string_view::npos)
            return at + 1;
    std::size_t at = 0;
    while (at < tail.size() && isContinuationByte(tail[at]))
        ++at;
    return at;
}

} // namespace

StepProgress::StepProgress(RunView& view, std::size_t index) : view_(view), index_(index) {
    // With no thread to be had the step runs without its line: the publisher cannot run here,
    // as it lasts as long as the step.
    publisher_ = platform::tryStartThread([this] { publish(); });
}

StepProgress::~StepProgress() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (publisher_.joinable())
        publisher_.join();
}

void StepProgress::commandStarted() {
    std::lock_guard<std::mutex> hold(lock_);
    tail_.clear();
}

void StepProgress::add(std::string_view bytes) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        tail_.append(bytes);
        fresh_ = true;
    }
    changed_.notify_one();
}

std::string StepProgress::lineOf(std::string_view tail) {
    if (tail.size() > kTail)
        tail.remove_prefix(tail.size() - kTail);
    return lastLine(shownText(tail.substr(renderFrom(tail))));
}

void StepProgress::publish() {
    std::string shown;
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        changed_.wait(hold, [this] { return fresh_ || stopping_; });
        if (stopping_)
            return;
        const std::string tail(tail_.bytes());
        fresh_ = false;
        hold.unlock();
        if (std::string line = lineOf(tail); !line.empty() && line != shown) {
            shown = std::move(line);
            view_.stepProgress(index_, shown);
        }
        hold.lock();
        // What comes meanwhile waits for the next turn, which then publishes the latest.
        changed_.wait_for(hold, kEvery, [this] { return stopping_; });
    }
}
