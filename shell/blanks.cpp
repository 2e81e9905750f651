#include "shell/shell.h"

#include <initializer_list>
#include <span>

namespace {

// The tab and general category Zs, the space separators: what a blank line is made of.
constexpr std::string_view kBlanks[] = {
    "\t",     " ",      "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004",
    "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A", "\u202F", "\u205F", "\u3000",
};

// The rest of what trimming takes off: the line breaks (U+000A to U+000D, U+0085, U+2028,
// U+2029) and the zero-width space.
constexpr std::string_view kLineBreaks[] = {
    "\n", "\v", "\f", "\r", "\u0085", "\u2028", "\u2029", "\u200B",
};

using Sets = std::initializer_list<std::span<const std::string_view>>;
enum class End { front, back };

// The length of the form in the sets that the text has at that end, or 0. Matching whole UTF-8
// forms at either end is exact: no form is the tail of another character's encoding in well-formed
// text.
std::size_t formLength(std::string_view text, End end, Sets sets) {
    for (std::span<const std::string_view> set : sets)
        for (std::string_view form : set)
            if (end == End::back ? text.ends_with(form) : text.starts_with(form))
                return form.size();
    return 0;
}

} // namespace

std::string_view trimSpaceAndLineBreaks(std::string_view text) {
    while (std::size_t length = formLength(text, End::front, {kBlanks, kLineBreaks}))
        text.remove_prefix(length);
    while (std::size_t length = formLength(text, End::back, {kBlanks, kLineBreaks}))
        text.remove_suffix(length);
    return text;
}

bool isBlankLine(std::string_view line) {
    while (std::size_t length = formLength(line, End::front, {kBlanks}))
        line.remove_prefix(length);
    return line.empty();
}

std::vector<std::string_view> lastLines(std::string_view text, std::size_t count) {
    std::vector<std::string_view> lines;
    std::size_t end = text.size();
    while (end > 0 && lines.size() < count) {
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
