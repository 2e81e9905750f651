// The Unicode blanks that the runner and the setup read text by: one place, so that a blank
// line and a trimmed answer agree on what a space is.
#pragma once

#include <string_view>

// The text without its leading and trailing U+0009–U+000D, U+0020, U+0085, U+00A0, U+1680,
// U+2000–U+200B, U+2028, U+2029, U+202F, U+205F and U+3000; characters inside stay.
std::string_view trimSpaceAndLineBreaks(std::string_view text);

// Whether the line holds nothing but tabs and space separators (general category Zs).
bool isBlankLine(std::string_view line);
