// Trimming white space and line breaks off UTF-8 text.
#include "setup/trim.h"
#include "shell/unicode_spaces.h"

#include <gtest/gtest.h>

#include <span>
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

} // namespace

TEST(Trim, RemovesEverySpaceAndLineBreakAtBothEndsOnly) {
    for (auto set : {std::span<const std::string_view>(unicode::spaceSeparators),
                     std::span<const std::string_view>(unicode::tabAndLineBreaks)}) {
        for (std::string_view form : set) {
            const std::string s(form);
            EXPECT_EQ(trimSpaceAndLineBreaks(s + s + "/a" + s + "b" + s + s), "/a" + s + "b") << s;
        }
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
