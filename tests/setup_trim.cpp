// Trimming white space and line breaks off UTF-8 text.
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// What trimming takes off: general category Zs in the Unicode Character Database
// (U+0020, U+00A0, U+1680, U+2000 to U+200A, U+202F, U+205F, U+3000), the tab, the line
// breaks (U+000A to U+000D, U+0085, U+2028, U+2029) and the zero-width space U+200B.
constexpr char32_t kTrimmed[] = {
    0x0020, 0x00A0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005,
    0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x202F, 0x205F, 0x3000, 0x0009,
    0x000A, 0x000B, 0x000C, 0x000D, 0x0085, 0x2028, 0x2029, 0x200B,
};

} // namespace

TEST(Trim, RemovesEverySpaceAndLineBreakAtBothEndsOnly) {
    for (char32_t c : kTrimmed) {
        const std::string s = utf8(c);
        EXPECT_EQ(trimSpaceAndLineBreaks(s + s + "/a" + s + "b" + s + s), "/a" + s + "b")
            << std::hex << std::uint32_t(c);
    }
}

TEST(Trim, KeepsEverythingElse) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {" \t\r\n ", ""},
        {"\n\n  /usr/bin/tovik  \n\n", "/usr/bin/tovik"},
        {"/a\n/b\n", "/a\n/b"},
        // Zero-width non-joiner, byte-order mark and the Mongolian vowel separator stay.
        {utf8(0x200C) + "/x" + utf8(0xFEFF), utf8(0x200C) + "/x" + utf8(0xFEFF)},
        {utf8(0x180E) + "/x", utf8(0x180E) + "/x"},
        // A cut-off U+2000 is no space; neither are lone continuation bytes.
        {"/x\xE2\x80", "/x\xE2\x80"},
        {"\x80\x80/x", "\x80\x80/x"},
        {"/x" + utf8(0xFFFD) + " ", "/x" + utf8(0xFFFD)},
    };
    for (const auto& [in, expected] : cases)
        EXPECT_EQ(trimSpaceAndLineBreaks(in), expected) << in;
}
