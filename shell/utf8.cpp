#include "shell/utf8.h"

#include <cstddef>
#include <string_view>

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

struct Sequence {
    std::size_t length; // of the well-formed character, or of the maximal ill-formed subpart
    bool wellFormed;
};

// Reads one character at p, following the table of well-formed byte sequences. When the
// bytes break off, the length covers the maximal subpart: the longest start of a
// well-formed sequence, or the single offending byte. A line feed can never be part of it.
Sequence scanSequence(const unsigned char* p, std::size_t available) {
    const unsigned char lead = p[0];
    if (lead < 0x80)
        return {1, true};
    std::size_t trailing = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        trailing = 1;
    } else if (lead == 0xE0) {
        trailing = 2;
        low = 0xA0;
    } else if (lead == 0xED) {
        trailing = 2;
        high = 0x9F;
    } else if (lead >= 0xE1 && lead <= 0xEF) {
        trailing = 2;
    } else if (lead == 0xF0) {
        trailing = 3;
        low = 0x90;
    } else if (lead == 0xF4) {
        trailing = 3;
        high = 0x8F;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
        trailing = 3;
    } else {
        return {1, false};
    }
    for (std::size_t k = 1; k <= trailing; ++k) {
        if (k >= available || p[k] < low || p[k] > high)
            return {k, false};
        low = 0x80;
        high = 0xBF;
    }
    return {trailing + 1, true};
}

// Offset of the first ill-formed byte, or the size when there is none.
std::size_t wellFormedPrefix(const unsigned char* p, std::size_t size, std::size_t from) {
    std::size_t i = from;
    while (i < size) {
        Sequence sequence = scanSequence(p + i, size - i);
        if (!sequence.wellFormed)
            return i;
        i += sequence.length;
    }
    return size;
}

} // namespace

std::string repairUtf8(std::string bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t good = wellFormedPrefix(p, size, 0);
    if (good == size)
        return bytes;

    std::string repaired;
    repaired.reserve(size + kReplacement.size());
    std::size_t i = 0;
    while (i < size) {
        repaired.append(bytes, i, good - i);
        if (good == size)
            break;
        i = good + scanSequence(p + good, size - good).length;
        repaired += kReplacement;
        good = wellFormedPrefix(p, size, i);
    }
    return repaired;
}
