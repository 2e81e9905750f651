// Command output as shown text. The forms of the sequences are ECMA-48's (5th edition: 5.3
// control functions, 5.4 control sequences, 5.6 control strings; 8.3 for the functions named
// below); where the standard leaves a malformed sequence open, terminals follow DEC's parser
// (CAN and SUB cancel, ESC starts afresh, a C0 control acts in mid-sequence). What the text
// shows is what a terminal shows for the same bytes, LF taken as CR LF as a terminal's output
// side does; tests/text_terminal_oracle_test.cpp checks real programs against tmux.
#include "text/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string R = "\xEF\xBF\xBD"; // U+FFFD
const std::string ESC = "\x1B";
const std::string ST = ESC + "\\";
const std::string BEL = "\x07";

struct TextCase {
    const char* name;
    std::string output;
    std::string shown;
};

class ShownText : public testing::TestWithParam<TextCase> {};

TEST_P(ShownText, HoldsTheTextAlone) {
    EXPECT_EQ(shownText(GetParam().output), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShownText,
    testing::Values(
        // Control sequences: CSI, parameter bytes 03/00–03/15, intermediates 02/00–02/15,
        // a final byte 04/00–07/14.
        TextCase{"SelectGraphicRendition",
                 ESC + "[1;31merror:" + ESC + "[0m port 7777 is taken by another agent",
                 "error: port 7777 is taken by another agent"},
        TextCase{"PrivateParameters", ESC + "[?25lhidden" + ESC + "[?25h", "hidden"},
        TextCase{"IntermediateByte", "a" + ESC + "[1 qb", "ab"},
        // Control strings: OSC, DCS, SOS, PM and APC up to ST; an OSC up to BEL too, as
        // terminals accept.
        TextCase{"WindowTitleEndedByBell", ESC + "]0;my title" + BEL + "text", "text"},
        TextCase{"WindowTitleEndedByST", ESC + "]2;my title" + ST + "text", "text"},
        TextCase{"ClipboardWrite", "before" + ESC + "]52;c;aGVsbG8=" + BEL + "after",
                 "beforeafter"},
        TextCase{"Hyperlink", ESC + "]8;;https://x.example/" + ST + "link" + ESC + "]8;;" + ST,
                 "link"},
        TextCase{"DeviceControlString", ESC + "P1$r0m" + ST + "ok", "ok"},
        TextCase{"BellInsideADeviceControlString", ESC + "Pq" + BEL + "#0!" + ST + "ok", "ok"},
        TextCase{"StartOfString", ESC + "Xany text" + ST + "a", "a"},
        TextCase{"PrivacyMessage", ESC + "^secret" + ST + "b", "b"},
        TextCase{"ApplicationProgramCommand", ESC + "_Gf=24;AAAA" + ST + "c", "c"},
        TextCase{"PayloadLineFeedsGoWithIt", ESC + "]0;two\nlines" + BEL + "x", "x"},
        TextCase{"UnendedStringTakesTheRest", "ok" + ESC + "]0;title without end\nmore", "ok"},
        // Escape sequences of two characters, and with intermediates (nF).
        TextCase{"SaveAndRestoreCursor", ESC + "7saved" + ESC + "8", "saved"},
        TextCase{"DesignateCharacterSet", ESC + "(Bascii", "ascii"},
        TextCase{"LoneEscapeAtTheEnd", "text" + ESC, "text"},
        // The 8-bit controls, as the characters U+0080–U+009F.
        TextCase{"EightBitCSI", "\u009B31mred\u009B0m", "red"},
        TextCase{"EightBitOSCAndST", "\u009D0;title\u009Ctext", "text"},
        TextCase{"EightBitDCS", "\u0090payload\u009Cok", "ok"},
        TextCase{"EightBitStringEndsASevenBitOne", ESC + "]0;t\u009Cok", "ok"},
        TextCase{"NextLineAndOtherC1", "a\u0085b\u0080c\u009Ad", "abcd"},
        // A stray byte 0x9B is no character at all: read as U+FFFD, it is never a CSI.
        TextCase{"RawByte9BIsNoControl",
                 "\x9B"
                 "31m",
                 R + "31m"},
        // C0 controls that move nothing go.
        TextCase{"NulNeverCutsShort", std::string("a\0b", 3), "ab"},
        TextCase{"NulRun", std::string(40, '\0') + "after", "after"},
        TextCase{"Bell",
                 "a\x07"
                 "b",
                 "ab"},
        TextCase{"Delete",
                 "a\x7F"
                 "b",
                 "ab"},
        TextCase{"BackspaceInMidSequence", "ab" + ESC + "[\b1mc", "ac"},
        // Malformed sequences.
        TextCase{"CancelEndsASequence", ESC + "[31\x18text", "text"},
        TextCase{"SubstituteEndsAString", ESC + "]0;t\x1Atext", "text"},
        TextCase{"EscapeStartsAfresh", ESC + "[31" + ESC + "[32mgreen", "green"},
        TextCase{"LineFeedActsInMidSequence", ESC + "[3\n1mx", "\nx"},
        TextCase{"TextEndsASequence", ESC + "[31\u00E9t\u00E9", "\u00E9t\u00E9"},
        // Text without controls is left as it is.
        TextCase{"TextAlone", "na\u00EFve \u00A0caf\u00E9 \u2014 \u2713 \u65E5\u672C \U0001F600",
                 "na\u00EFve \u00A0caf\u00E9 \u2014 \u2713 \u65E5\u672C \U0001F600"},
        TextCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

std::string csi(const std::string& sequence) {
    return ESC + "[" + sequence;
}

std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int k = 0; k < times; ++k)
        all += text;
    return all;
}

// What a terminal shows, in cases small enough to work out by hand.
INSTANTIATE_TEST_SUITE_P(
    Lines, ShownText,
    testing::Values(
        TextCase{"RedrawnLineShowsItsLastState", "10%\r50%\r100% done\n", "100% done\n"},
        TextCase{"ShorterRedrawLeavesTheRest", "downloading\rdone", "doneloading"},
        TextCase{"CarriageReturnsBeforeTheLineFeed", "first\nDone\r\r\n", "first\nDone\n"},
        TextCase{"SpinnerErasedAtColumnOne", "building\n\u2819 " + csi("1G") + csi("0K"),
                 "building\n"},
        TextCase{"ClearedLastLine", "step 1 done\nprogress 50%\r" + csi("K"), "step 1 done\n"},
        TextCase{"VerticalTabAndFormFeedGoStraightDown",
                 "a\x0B"
                 "b\x0C"
                 "c",
                 "a\n b\n  c"},
        TextCase{"TrailingSpacesAndEmptyLastLinesGo", "a   \nb\t\n\n\n", "a\nb\n"},
        TextCase{"EmptyLinesBetweenStay", "a\n\n\nb", "a\n\n\nb"},
        TextCase{"CursorBackOnTheLastLineEndsNoLine", "a\nb" + csi("A"), "a\nb"},
        TextCase{"BlanksAlone", " \t \n\n", ""}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    MovesWithinALine, ShownText,
    testing::Values(
        TextCase{"BackspaceDoesNotErase", "abc\b", "abc"},
        TextCase{"BackspacesThenOverwrite", "abc\b\b\bx", "xbc"},
        TextCase{"BackspaceStopsAtTheStart", "\b\bstart\nline\n\bnext", "start\nline\nnext"},
        TextCase{"BackspaceAfterCarriageReturn", "ab\r\bc", "cb"},
        TextCase{"Spinner", "working |\b/\b-\b\\\bdone", "working done"},
        TextCase{"TabStopsEveryEightColumns", "a\tb\n12345678\tc\n1234567\td",
                 "a       b\n12345678        c\n1234567 d"},
        TextCase{"TabPassesOverText", "abcdefghij\r\tX", "abcdefghXj"},
        TextCase{"ForwardPadsWithSpaces", "ab" + csi("3C") + "x", "ab   x"},
        TextCase{"BackAndToColumn", "abcdef" + csi("2D") + "x" + csi("2G") + "y", "aycdxf"},
        TextCase{"PositionAbsoluteAndRelative", "abcdef" + csi("3`") + "x" + csi("1a") + "y",
                 "abxdyf"},
        TextCase{"EraseToTheEnd", "abcdef" + csi("3G") + csi("0K"), "ab"},
        TextCase{"EraseToTheCursor", "abcdef" + csi("3G") + csi("1K"), "   def"},
        TextCase{"EraseTheLine", "x" + csi("2K") + csi("1G") + "y", "y"},
        TextCase{"EraseCharacters", "abcdef" + csi("3G") + csi("2X"), "ab  ef"},
        TextCase{"DeleteCharacters", "abcdef" + csi("3G") + csi("2P"), "abef"},
        TextCase{"InsertBlanks", "abcdef" + csi("3G") + csi("2@"), "ab  cdef"},
        TextCase{"Repeat", "x" + csi("5b"), "xxxxxx"},
        TextCase{"RepeatOnlyRightAfterACharacter",
                 csi("3b") + "a\r" + csi("3b") + "b" + csi("m") + csi("3b"), "b"},
        TextCase{"SaveAndRestoreTheCursor", "ab" + ESC + "7cd\n" + ESC + "8x", "abxd"}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    MovesBetweenLines, ShownText,
    testing::Values(
        TextCase{"MultiLineProgressShowsItsFinalState",
                 "a 10%\nb 10%\n" + csi("2A") + "a 50%\nb 50%\n" + csi("2F") + "a 100%\nb 100%\n",
                 "a 100%\nb 100%\n"},
        TextCase{"UpStopsAtTheTop", "1\n2\n3" + csi("5A") + "x", "1x\n2\n3"},
        TextCase{"DownKeepsTheColumn", "1" + csi("2B") + "x", "1\n\n x"},
        TextCase{"NextAndPreviousLine", "ab" + csi("2E") + "x" + csi("F") + "y", "ab\ny\nx"},
        TextCase{"CursorPosition", "abc" + csi("2;3H") + "x" + csi("H") + "y", "ybc\n  x"},
        TextCase{"EraseBelow", "a\nb\nc" + csi("A") + csi("J"), "a\nb"},
        TextCase{"EraseAbove", "abc\nabc\nabc" + csi("A") + csi("2G") + csi("1J"), "\n  c\nabc"},
        TextCase{"EraseAll", "a\nb" + csi("2J") + "c", "\n c"},
        TextCase{"ErasedLineStaysEmpty", "a\nb\nc" + csi("A") + csi("2K") + csi("B"), "a\n\nc"},
        TextCase{"InsertLine", "a\nb\nc" + csi("2A") + csi("L") + "x", " x\na\nb\nc"},
        TextCase{"DeleteLine", "a\nb\nc" + csi("2A") + csi("M") + "y", "by\nc"},
        TextCase{"IndexNextLineReverseIndex", "a" + ESC + "Db" + ESC + "Ec" + ESC + "Md",
                 "a\n d\nc"}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Widths, ShownText,
    testing::Values(
        TextCase{"WideTakesTwoColumns", "\u65E5\u672C\tx", "\u65E5\u672C    x"},
        TextCase{"EmojiTakesTwoColumns", "\U0001F600\tx", "\U0001F600      x"},
        TextCase{"CombiningMarkTakesNone", "e\u0301\tx", "e\u0301       x"},
        TextCase{"MarkWithNothingBeforeGoes", "\u0301x", "x"},
        TextCase{"MarkJoinsACharacterMovedBackTo", "ab\r" + csi("C") + "\u0301", "a\u0301b"},
        TextCase{"OverwritingTheLeftHalf", "\u65E5\u672C\rx", "x \u672C"},
        TextCase{"OverwritingTheRightHalf", "\u65E5\u672C\r" + csi("C") + "x", " x\u672C"},
        TextCase{"ErasingFromTheRightHalf", "ab\u65E5\u672C" + csi("4G") + csi("K"), "ab"},
        TextCase{"BackspaceOverWide", "caf\u00E9\bx \U0001F600\by", "cafx  y"},
        // 1 byte and 31 marks of 2 fill the 64 bytes a character keeps.
        TextCase{"MarksPastWhatACharacterKeepsGo", "e" + repeated("\u0301", 40) + "x",
                 "e" + repeated("\u0301", 31) + "x"}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    ScreensAndCharacterSets, ShownText,
    testing::Values(TextCase{"AlternateScreenLeavesNothing",
                             "ab" + csi("?1049h") + "drawn\n\nmore" + csi("?1049l") + "c", "abc"},
                    TextCase{"AlternateScreenKeepsItsCursor",
                             "ab" + csi("?47h") + "drawn" + csi("?47l") + "c", "ab     c"},
                    TextCase{"AlternateScreenNeverLeft", "ab" + csi("?1049h") + "drawn", "ab"},
                    TextCase{
                        "LineDrawing", ESC + "(0lqqk\nx  x\nmqqj" + ESC + "(B ok",
                        "\u250C\u2500\u2500\u2510\n\u2502  \u2502\n\u2514\u2500\u2500\u2518 ok"},
                    TextCase{"LineDrawingTheRestOfTheSet", ESC + "(0`afgjnotuvwy{|}~" + ESC + "(B",
                             "\u25C6\u2592\u00B0\u00B1\u2518\u253C\u23BA\u251C\u2524\u2534\u252C"
                             "\u2264\u03C0\u2260\u00A3\u00B7"},
                    TextCase{"LineDrawingThroughShiftOut", ESC + ")0a\x0Eq\x0Fq", "a\u2500q"}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// Counts as large as a sequence can carry stop at the edge of the screen the header names,
// rather than making a line of their size.
TEST(DrawnText, LargeCountsStopAtTheScreenEdge) {
    const std::size_t width = kShownColumns;
    EXPECT_EQ(shownText(csi("99999C") + "x"), std::string(width - 1, ' ') + "x");
    EXPECT_EQ(shownText("x" + csi("99999999999b")), std::string(width, 'x'));
    EXPECT_EQ(shownText(csi("99999G") + csi("99999@") + "y"), std::string(width - 1, ' ') + "y");
}

// The cursor goes back over the last screenful of lines and no further: lines above it are
// finished.
TEST(DrawnText, CursorReachesBackOverTheLastScreenful) {
    const std::size_t lines = kShownRows + 44;
    std::string output;
    std::string shown;
    for (std::size_t n = 1; n <= lines; ++n) {
        output += "L" + std::to_string(n) + "\n";
        const bool top = n == lines - kShownRows + 2;
        shown += (top ? "x" : "L") + std::to_string(n) + (n < lines ? "\n" : "");
    }
    EXPECT_EQ(shownText(output + csi("99999A") + "x"), shown);
}

// Text written past the last column goes on, so that long lines stay whole, and the cursor
// moves back along them; what is pushed past that column goes, while text already past it
// stays; a move to another line comes back to that column.
TEST(DrawnText, TextPastTheLastColumnGoesOn) {
    const std::size_t width = kShownColumns;
    const std::string as(width, 'a');
    const std::string bs(500, 'b');
    EXPECT_EQ(shownText(as + bs + "\b\bZ"), as + bs.substr(2) + "Z" + "b");
    EXPECT_EQ(shownText(as + bs + "\r" + csi("5@")), std::string(5, ' ') + as.substr(5) + bs);
    EXPECT_EQ(shownText(as + bs + "\x0By"), as + bs + "\n" + std::string(width - 1, ' ') + "y");
    EXPECT_EQ(shownText(as + bs + ESC + "7\n" + ESC + "8y"), as.substr(1) + "y" + bs);
}

// The output that costs a renderer the most per byte: what a terminal shows of it, and text
// no larger than the header's bound: the lines past it counted in one line, the last screen
// after it.
TEST(DrawnText, CraftedOutputShowsWhatATerminalDoesWithinItsBound) {
    const std::size_t width = kShownColumns;
    std::string inserts = "x\r";
    while (inserts.size() < 32 * 1024)
        inserts += csi("999@");
    EXPECT_EQ(shownText(inserts), "");

    std::string erases;
    std::string farLines;
    for (std::size_t row = 0; row < kShownRows; ++row) {
        erases += csi("999C") + "x\n";
        farLines += std::string(width - 1, ' ') + "x\n";
    }
    while (erases.size() < 1024 * 1024)
        erases += csi("J");
    EXPECT_EQ(shownText(erases), farLines);

    const std::string line(1024 * 1024, 'x');
    EXPECT_EQ(shownText(line), line);

    std::string repeats;
    std::size_t lines = 0;
    for (; repeats.size() < 1024 * 1024; ++lines)
        repeats += "x" + csi("65535b") + "\n";
    const std::string shown = shownText(repeats);
    EXPECT_LE(shown.size(),
              kShownTextGrowth * repeats.size() + kShownTextSlack + kShownRows * (width + 1) + 64);
    const std::string full(width, 'x');
    std::size_t shownLines = 0;
    std::size_t leftOut = 0;
    for (std::size_t start = 0; start < shown.size();) {
        const std::size_t end = shown.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        const std::string text = shown.substr(start, end - start);
        if (text.starts_with("[\u2026 ")) {
            EXPECT_EQ(leftOut, 0u) << "one line says what was left out";
            leftOut = std::stoul(text.substr(4));
            EXPECT_EQ(text, "[\u2026 " + std::to_string(leftOut) + " lines left out \u2026]");
        } else {
            ASSERT_EQ(text, full) << "line " << shownLines;
            ++shownLines;
        }
        start = end + 1;
    }
    EXPECT_GT(leftOut, 0u);
    EXPECT_EQ(shownLines + leftOut, lines);
}

// Two pieces of an output show as the output does, wherever it was cut: in a character or
// in a sequence.
TEST(ShownText, TwoPiecesShowAsOne) {
    const std::string output = "caf\u00E9 \U0001F600" + csi("1;31m") + "red\r\u65E5" + ESC +
                               "]0;title" + BEL + "e\u0301\n" + R + "\xF0\x9F\x98";
    for (std::size_t at = 0; at <= output.size(); ++at)
        EXPECT_EQ(shownText(output.substr(0, at), output.substr(at)), shownText(output)) << at;
}

// Plain text and the sequences in it meet at every offset, in ASCII text and in text of
// characters outside it.
TEST(ShownText, SequencesAtEveryOffsetOfALongLine) {
    for (const std::string character : {"x", "\u65E5"}) {
        std::string line;
        for (int k = 0; k < 70; ++k)
            line += character;
        for (std::size_t at = 0; at <= line.size(); at += character.size()) {
            std::string output = line;
            output.insert(at, ESC + "[1;31m\u009B0m" + std::string(1, '\0') + "\u00A0");
            EXPECT_EQ(shownText(output), line.substr(0, at) + "\u00A0" + line.substr(at))
                << character << " " << at;
        }
    }
}

} // namespace
