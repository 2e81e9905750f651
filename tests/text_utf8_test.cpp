// Command output read as UTF-8 on its way to shown text: ill-formed bytes become U+FFFD as a
// UTF-8 terminal shows them, and well-formed text comes through as it is.
#include "text/shown_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace {

const std::string R = "\xEF\xBF\xBD"; // U+FFFD

struct RepairCase {
    const char* name;
    std::string bytes;
    std::string repaired;
};

class Utf8Repair : public testing::TestWithParam<RepairCase> {};

TEST_P(Utf8Repair, OneReplacementPerMaximalSubpart) {
    EXPECT_EQ(shownText(GetParam().bytes), GetParam().repaired);
}

// The first five rows are the worked examples of the Unicode Standard (chapter 3, U+FFFD
// substitution of maximal subparts).
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Repair,
    testing::Values(RepairCase{"MixedExample",
                               "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
                               "a" + R + R + R + "b" + R + "c" + R + R + "d"},
                    RepairCase{"NonShortestForms", "\xC0\xAF\xE0\x80\xBF\xF0\x81\x82\x41",
                               R + R + R + R + R + R + R + R + "A"},
                    RepairCase{"Surrogates", "\xED\xA0\x80\xED\xBF\xBF\xED\xAF\x41",
                               R + R + R + R + R + R + R + R + "A"},
                    RepairCase{"AboveF4AndStrayBytes", "\xF4\x91\x92\x93\xFF\x41\x80\xBF\x42",
                               R + R + R + R + R + "A" + R + R + "B"},
                    RepairCase{"TruncatedSequences", "\xE1\x80\xE2\xF0\x91\x92\xF1\xBF\x41",
                               R + R + R + R + "A"},
                    RepairCase{"ByteFFBetweenWords", "one\xFFtwo", "one" + R + "two"},
                    RepairCase{"LineFeedNotAbsorbed", "\xE2\x82\n\xF0\x9F\n", R + "\n" + R + "\n"},
                    RepairCase{"TruncatedAtEnd", "ab\xF0\x9F\x98", "ab" + R},
                    RepairCase{"LoneContinuations", "\x80\x81\xBF", R + R + R},
                    RepairCase{"AboveLargestCodePoint", "\xF4\x90\x80\x80", R + R + R + R},
                    RepairCase{"LeadBytesC0C1F5", "\xC1\xBF\xF5\x80", R + R + R + R},
                    RepairCase{"ValidAroundInvalid", "\xC3\xA9\xFF\xF0\x9F\x98\x80",
                               "\xC3\xA9" + R + "\xF0\x9F\x98\x80"}),
    [](const testing::TestParamInfo<RepairCase>& info) { return std::string(info.param.name); });

// Every edge of the table of well-formed sequences, in characters that are no controls.
TEST(Utf8Repair, WellFormedTextIsUnchanged) {
    for (const std::string& text :
         {std::string(), std::string("plain ascii\n"),
          std::string("\xC2\xA0\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF"),
          std::string("\xF0\x90\x80\x80\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"),
          std::string(1000, 'a') + "\xE2\x82\xAC" + std::string(100, 'b')}) {
        EXPECT_EQ(shownText(text), text);
    }
}

TEST(Utf8Repair, FindsBadByteAtEveryOffset) {
    for (std::size_t at = 0; at < 100; ++at) {
        std::string bytes(100, 'x');
        bytes[at] = '\xFF';
        std::string expected(100, 'x');
        expected.replace(at, 1, R);
        ASSERT_EQ(shownText(bytes), expected) << at;
    }
}

// Random bytes without controls but the line feed, and without the lead byte 0xC2 that would
// make them (U+0080–U+009F), ending in a character so that no line is left empty at the end.
TEST(Utf8Repair, RandomBytesComeOutWellFormedWithLineFeedsKept) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0x20, 0xFF);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes(static_cast<std::size_t>(byte(random)), '\0');
        for (char& c : bytes) {
            int value = byte(random);
            while (value == 0x7F || value == 0xC2)
                value = byte(random);
            c = random() % 4 == 0 ? '\n' : static_cast<char>(value);
        }
        bytes += 'x';
        const std::string shown = shownText(bytes);
        EXPECT_EQ(shownText(shown), shown);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'),
                  std::count(bytes.begin(), bytes.end(), '\n'));
    }
}

} // namespace
