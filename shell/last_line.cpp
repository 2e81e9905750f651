/*
 * Walks the text backwards from its end, so lines come out last first, with blank ones neither
 * returned nor counted.
 */
#include "shell/shell.h"

#include "shell/blanks.h"

#include <string_view>

std::vector<std::string_view> lastLines(std::string_view text, std::size_t count) {
    std::vector<std::string_view> lines;
    std::size_t end = text.size();
    while (end > 0 && lines.size() < count) {
        // Searching from end - 1 passes over the feed found in the round before: "a\n\nb\n" with
        // count 2 gives "b", then "a".
        const std::size_t feed = text.rfind('\n', end - 1);
        const std::size_t start = feed == std::string_view::npos ? 0 : feed + 1;
        const std::string_view line = text.substr(start, end - start);
        if (!isBlankLine(line))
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
