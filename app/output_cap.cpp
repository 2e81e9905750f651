#include "app/output_cap.h"

#include <algorithm>

namespace {

// "[… 123 bytes left out …]", on a line of its own whatever the head ended with.
std::string leftOutLine(std::size_t count) {
    // On a line of its own whatever the head ended with.
    return "\n[\u2026 " + std::to_string(count) + " bytes left out \u2026]\n";
}

} // namespace

std::string_view OutputCap::add(std::string_view bytes) {
    const std::size_t toHead = std::min(bytes.size(), kKept - head_);
    head_ += toHead;
    tail_.append(bytes.substr(toHead));
    return bytes.substr(0, toHead);
}

std::string OutputCap::rest() const {
    if (!leftSomethingOut())
        return std::string(tail_.bytes());
    return leftOutLine(tail_.before()) + std::string(tail_.bytes());
}
