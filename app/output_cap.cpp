#include "app/output_cap.h"

#include <algorithm>

namespace {

// "[… 123 bytes left out …]", on a line of its own whatever the head ended with.
std::string leftOutLine(std::size_t count) {
    return "\n[\u2026 " + std::to_string(count) + " bytes left out \u2026]\n";
}

} // namespace

std::string_view OutputCap::add(std::string_view bytes) {
    const std::size_t toHead = std::min(bytes.size(), kKept - head_);
    head_ += toHead;
    tail_.append(bytes.substr(toHead));
    if (tail_.size() > 2 * kKept) {
        const std::size_t dropped = tail_.size() - kKept;
        leftOut_ += dropped;
        tail_.erase(0, dropped);
    }
    return bytes.substr(0, toHead);
}

std::string OutputCap::rest() const {
    const std::size_t over = tail_.size() > kKept ? tail_.size() - kKept : 0;
    const std::size_t leftOut = leftOut_ + over;
    if (leftOut == 0)
        return tail_;
    return leftOutLine(leftOut) + tail_.substr(over);
}
