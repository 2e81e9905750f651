// Shown text under libFuzzer: any bytes a command may print, through the reading of UTF-8, the
// rendering as a terminal shows it, lastLine and the note. Each property is checked against a
// decoder of its own here, or against the bounds the renderer's header promises, not against
// the code under test.
#include "shell/shell.h"
#include "text/shown_text.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

// The code points of well-formed UTF-8 (the Unicode Standard's table of well-formed byte
// sequences), or nothing when the text is not.
std::optional<std::vector<char32_t>> decode(const std::string& text) {
    std::vector<char32_t> points;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        const unsigned lead = p[i];
        std::size_t length = lead < 0x80   ? 1
                             : lead < 0xC2 ? 0
                             : lead < 0xE0 ? 2
                             : lead < 0xF0 ? 3
                             : lead < 0xF5 ? 4
                                           : 0;
        if (length == 0 || i + length > size)
            return std::nullopt;
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return std::nullopt;
            point = (point << 6) | (p[i + k] & 0x3F);
        }
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < least[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return std::nullopt;
        points.push_back(point);
        i += length;
    }
    return points;
}

bool holdsReplacement(const std::vector<char32_t>& points) {
    return std::find(points.begin(), points.end(), U'\uFFFD') != points.end();
}

bool isControl(char32_t point) {
    return point < 0x20 || (point >= 0x7F && point <= 0x9F);
}

// The line feed is the only control shown text may hold: a tab is the spaces it moved over.
bool onlyLineFeeds(const std::vector<char32_t>& points) {
    for (char32_t point : points)
        if (isControl(point) && point != '\n')
            return false;
    return true;
}

// As a terminal's screen is read: no line ends in spaces, and no empty line comes last.
bool trimmed(const std::string& text) {
    const bool spaceEndsALine = text.find(" \n") != std::string::npos || text.ends_with(' ');
    const bool emptyLineLast = text.ends_with("\n\n") || text == "\n";
    return !spaceEndsALine && !emptyLineLast;
}

// The header's bound on the text: the lines that left the screen within their budget, the
// line that says how many more were left out, and the screen's lines, each no wider than
// three bytes (the widest character a single byte can become) for each column the cursor
// reaches and for each byte of the output.
std::size_t largestShown(std::size_t size) {
    const std::size_t screen = kShownRows * (3 * kShownColumns + 1) + 3 * size;
    return kShownTextGrowth * size + kShownTextSlack + 64 + screen;
}

// The output over and over up to a size where a cost that grows faster than the output shows
// plainly: a renderer that is quadratic anywhere spends seconds there, a linear one a few
// milliseconds even under the sanitizers.
constexpr std::size_t kRepeatedSize = 8 * 1024;
constexpr std::chrono::milliseconds kRepeatedTime{1000};

void requireLinear(const std::string& bytes) {
    std::string repeated;
    while (!bytes.empty() && repeated.size() < kRepeatedSize)
        repeated += bytes;
    const auto start = std::chrono::steady_clock::now();
    const std::string shown = shownText(repeated);
    const auto spent = std::chrono::steady_clock::now() - start;
    require(shown.size() <= largestShown(repeated.size()),
            "the text of a repeated output is bounded");
    require(spent < kRepeatedTime, "rendering takes time in proportion to the output");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    const std::string shown = shownText(bytes);
    const auto shownPoints = decode(shown);
    require(shownPoints.has_value(), "shown text is well-formed UTF-8");
    const auto points = decode(bytes);
    if (points && !holdsReplacement(*points))
        require(!holdsReplacement(*shownPoints), "well-formed output is not repaired");
    require(onlyLineFeeds(*shownPoints), "shown text holds no control but LF");
    require(trimmed(shown), "shown text has no trailing spaces or empty lines");
    require(shownText(shown) == shown, "shown text passes through again unchanged");
    require(shown.size() <= largestShown(bytes.size()),
            "the text is a bounded multiple of the output");
    requireLinear(bytes);

    const std::string line = lastLine(shown);
    require(line.find('\n') == std::string::npos, "lastLine holds no line feed");
    require(shown.find(line) != std::string::npos, "lastLine is a part of the text");

    const std::string note = lastLine(shown);
    require(note.find_first_of("\r\n") == std::string::npos, "a note holds no CR or LF");
    require(decode(note).has_value(), "a note is well-formed UTF-8");
    return 0;
}
