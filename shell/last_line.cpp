#include "shell/shell.h"

#include <array>
#include <string_view>

namespace {

// Horizontal tab and the space separators (general category Zs), as UTF-8.
constexpr std::array<std::string_view, 18> kBlanks = {
    "\t",     " ",      "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004",
    "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A", "\u202F", "\u205F", "\u3000",
};

std::size_t blankAt(std::string_view text) {
    for (std::string_view blank : kBlanks) {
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

// Walks back from the end, so a long output costs only as much as its last few lines.
std::string lastLine(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0) {
        std::size_t feed = text.rfind('\n', end - 1);
        std::size_t start = feed == std::string_view::npos ? 0 : feed + 1;
        std::string_view line = text.substr(start, end - start);
        if (!isBlank(line))
            return std::string(line);
        if (feed == std::string_view::npos)
            break;
        end = feed;
    }
    return {};
}
