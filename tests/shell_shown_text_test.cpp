// Command output as shown text. The forms of the sequences are ECMA-48's (5th edition: 5.3
// control functions, 5.4 control sequences, 5.6 control strings; 8.3 for the functions named
// below); where the standard leaves a malformed sequence open, terminals follow DEC's parser
// (CAN and SUB cancel, ESC starts afresh, a C0 control acts in mid-sequence).
#include "shell/shown_text.h"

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
        TextCase{"EraseInLine", "x" + ESC + "[2K" + ESC + "[1Gy", "xy"},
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
        TextCase{"ResetToInitialState", ESC + "creset", "reset"},
        TextCase{"DesignateCharacterSet", ESC + "(Bascii", "ascii"},
        TextCase{"LoneEscapeAtTheEnd", "text" + ESC, "text"},
        // The 8-bit controls, as the characters U+0080–U+009F.
        TextCase{"EightBitCSI", "\u009B31mred\u009B0m", "red"},
        TextCase{"EightBitOSCAndST", "\u009D0;title\u009Ctext", "text"},
        TextCase{"EightBitDCS", "\u0090payload\u009Cok", "ok"},
        TextCase{"EightBitStringEndsASevenBitOne", ESC + "]0;t\u009Cok", "ok"},
        TextCase{"NextLineAndOtherC1", "a\u0085b\u0080c\u009Ad", "abcd"},
        // A stray byte 0x9B is no character at all: repaired first, it is never a CSI.
        TextCase{"RawByte9BIsNoControl",
                 "\x9B"
                 "31m",
                 R + "31m"},
        // C0 controls but tab and line feed go; a carriage return stays for the note's rule.
        TextCase{"NulNeverCutsShort", std::string("a\0b", 3), "ab"},
        TextCase{"NulRun", std::string(40, '\0') + "after", "after"},
        TextCase{"BellVerticalTabFormFeed",
                 "\x07"
                 "a\x0B"
                 "b\x0C"
                 "c",
                 "abc"},
        TextCase{"Delete",
                 "a\x7F"
                 "b",
                 "ab"},
        TextCase{"TabLineFeedCarriageReturnStay", "a\tb\nc\r\n50%\r100%", "a\tb\nc\r\n50%\r100%"},
        // Backspace takes the character before it, never past the start of a line.
        TextCase{"Spinner", "working |\b/\b-\b\\\bdone", "working done"},
        TextCase{"WholeCharacter", "caf\u00E9\bx \U0001F600\by", "cafx y"},
        TextCase{"AtTheStart", "\b\bstart", "start"},
        TextCase{"AfterLineFeed", "line\n\bnext", "line\nnext"},
        TextCase{"AfterCarriageReturn", "ab\r\bc", "ab\rc"},
        TextCase{"InMidSequence", "ab" + ESC + "[\b1mc", "ac"},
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

// The vector scan and the plain copy meet at every offset, in ASCII text and in text of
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
