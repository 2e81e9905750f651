/*
 * Finds the last non-blank lines by walking back from the end of the text, one line feed at a
 * time, and testing each line blank by blank in UTF-8. The views returned point into the caller's
 * text and must not outlive it; lastLine copies its line out.
 */
#include "shell/shell.h"

#include "shell/unicode_spaces.h"

#include <string_view>

namespace {

// A horizontal tab or a space separator: the length of its UTF-8 form, or 0 for anything else.
std::size_t blankAt(std::string_view text) {
    if (text.starts_with('\t'))
        return 1;
    for (std::string_view blank : unicode::spaceSeparators) {
        if (text.starts_with(blank))
            return blank.size();
    }
    return 0;
}

bool isBlank(std::string_view line) {
    while (!line.empty()) {
        std::size_t length = blankAt(line);
        if (length == 0)
            return false;
        line.remove_prefix(length);
    }
    return true;
}

} // namespace

std::vector<std::string_view> lastLines(std::string_view text, std::size_t count) {
    std::vector<std::string_view> lines;
    std::size_t end = text.size();
    while (end > 0 && lines.size() < count) {
        // Searching from end - 1 passes over the feed that stopped the last round. In "a\nb\n" end
        // goes 4, 3, 1: an empty piece is skipped, then "b" and "a" are taken.
        const std::size_t feed = text.rfind('\n', end - 1);
        const std::size_t start = feed == std::string_view::npos ? 0 : feed + 1;
        const std::string_view line = text.substr(start, end - start);
        if (!isBlank(line))
            lines.push_back(line);
        if (feed == std::string_view::npos)
            break;
        end = feed;
    }
    return lines;
}

std::string lastLine(std::string_view text) {
    const std::vector<std::string_view> lines = lastLines(text, 1);
    return lines.empty() ? std::string() : std::string(lines.front());
}
