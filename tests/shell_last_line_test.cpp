/*
 * Checks lastLine on plain strings, without running a shell: it must return the last line that
 * holds more than tabs and space separators, exactly as it stands, or an empty string when there
 * is none. One parameterized test runs a table of single cases; another goes through the space
 * separators one by one, so that one missing from the blank set shows up by itself.
 */
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct LineCase {
    // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    std::string text;
    std::string line;
};

class LastLine : public testing::TestWithParam<LineCase> {};

TEST_P(LastLine, PicksTheLastNonBlankLineUntrimmed) {
    EXPECT_EQ(lastLine(GetParam().text), GetParam().line);
}

// Only the line feed splits lines: "one\r\ntwo\r\n" gives "two\r", and in "one\n\r\n" the lone
// carriage return is itself a line that counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, LastLine,
    testing::Values(LineCase{"Empty", "", ""}, LineCase{"OnlyBlanks", "\n  \n\t\n\n \t \n", ""},
                    LineCase{"TrailingLineFeed", "first\nsecond\n", "second"},
                    LineCase{"BlankLinesAfterError", "error: it broke\n   \n\t\n",
                             "error: it broke"},
                    LineCase{"Untrimmed", "  word  \n", "  word  "},
                    LineCase{"NoLineFeed", "just this", "just this"},
                    LineCase{"NoLineFeedBlank", " \t ", ""},
                    LineCase{"CouldNotStart", kCouldNotStartShell, kCouldNotStartShell},
                    LineCase{"NoBreakSpaces", "real\n\u00A0\u00A0\n", "real"},
                    LineCase{"IdeographicSpaces", "real\n\u3000\n", "real"},
                    LineCase{"CarriageReturnKept", "one\r\ntwo\r\n", "two\r"},
                    LineCase{"CarriageReturnNotBlank", "one\n\r\n", "\r"},
                    LineCase{"NextLineNotBlank", "one\n\u0085\n", "\u0085"},
                    LineCase{"LineSeparatorNotBlank", "one\n\u2028\n", "\u2028"},
                    LineCase{"ZeroWidthSpaceNotBlank", "one\n\u200B\n", "\u200B"},
                    LineCase{"ByteOrderMarkNotBlank", "one\n\uFEFF\n", "\uFEFF"},
                    LineCase{"VerticalTabNotBlank", "one\n\v\n", "\v"},
                    LineCase{"FormFeedNotBlank", "one\n\f\n", "\f"},
                    LineCase{"ReplacementNotBlank", "one\n\uFFFD\n", "\uFFFD"},
                    LineCase{"MiddleLineBlank", "one\n \ntwo", "two"}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// General category Zs in the Unicode Character Database (UnicodeData.txt): U+0020, U+00A0,
// U+1680, U+2000 to U+200A, U+202F, U+205F, U+3000.
constexpr const char* kSpaceSeparators[] = {
    " ",      "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005",
    "\u2006", "\u2007", "\u2008", "\u2009", "\u200A", "\u202F", "\u205F", "\u3000",
};

TEST(LastLine, EverySpaceSeparatorIsBlank) {
    for (std::string_view space : kSpaceSeparators) {
        // Appended in order: GCC 12 at -O3 misreads prepending to a temporary as an
        // overlapping copy (-Wrestrict).
        const std::string blank = std::string("\t").append(space).append(space).append("\t");
        // The skipped line is tab, space, space, tab, so tabs and separators must also count as
        // blank when mixed.
        EXPECT_EQ(lastLine("kept\n" + blank + "\n"), "kept") << space;
        // One x makes the same line count, and its leading blanks must come back with it.
        EXPECT_EQ(lastLine("kept\n" + blank + "x"), blank + "x") << space;
    }
}

} // namespace
