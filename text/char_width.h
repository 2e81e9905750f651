// How many columns a character takes on a terminal, from a table built in: the C library's
// wcwidth depends on the locale the installer happens to run in, and a terminal does not.
#pragma once

#include <cstddef>
#include <string_view>

// 2 for East Asian wide and fullwidth characters (most emoji among them), 0 for combining
// marks, format characters and Hangul medial vowels and final consonants, which join the
// character before them, and 1 for everything else, unassigned code points too. The ranges
// are Unicode 14.0's as terminals on Linux count them (GNU libc 2.36, which tmux follows):
// the soft hyphen and the prepended concatenation marks take a column, and the ambiguous
// circled numbers U+3248–U+324F and the Yijing hexagrams take two. Controls are for the
// caller to handle; for them the answer means nothing.
int charWidth(char32_t c);

// The longest start of the shown text (well-formed UTF-8 without controls) that takes at most
// `columns` columns, a zero-width character staying with the one before it.
std::string_view leadingColumns(std::string_view shown, std::size_t columns);
