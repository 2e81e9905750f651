// The sets of Unicode blanks that the runner and the setup read text by, as UTF-8: one place
// for each, so that a blank line and a trimmed answer agree on what a space is.
#pragma once

#include <array>
#include <string_view>

namespace unicode {

// General category Zs, the space separators.
inline constexpr std::array<std::string_view, 17> spaceSeparators = {
    " ",      "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005",
    "\u2006", "\u2007", "\u2008", "\u2009", "\u200A", "\u202F", "\u205F", "\u3000",
};

// The rest of what trimming takes off besides the space separators: the tab, the line breaks
// (U+000A to U+000D, U+0085, U+2028, U+2029) and the zero-width space.
inline constexpr std::array<std::string_view, 9> tabAndLineBreaks = {
    "\t", "\n", "\v", "\f", "\r", "\u0085", "\u2028", "\u2029", "\u200B",
};

} // namespace unicode
