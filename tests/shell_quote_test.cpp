// shellQuote against the real zsh: every value must reach a program as one argument, byte
// for byte, whatever it holds.
#include "shell/shell.h"
#include "shell_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// Two lowercase digits per byte, the format the helper prints. Iterating as unsigned char keeps
// 0xFF at "ff" instead of a sign-extended "ffffffff".
std::string hex(const std::string& value) {
    std::string text;
    char pair[3];
    for (unsigned char byte : value) {
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

// Runs the hex-dumping helper with every value as one quoted word.
void expectRoundTrip(const std::vector<std::string>& values) {
    std::string commandLine = shellQuote(SHELL_ARGV_HEX);
    std::string expected;
    for (const std::string& value : values) {
        commandLine += ' ';
        commandLine += shellQuote(value);
        // An empty value still adds a bare line feed, so an empty argument that got lost would
        // show as a missing line.
        expected += hex(value) + '\n';
    }
    ShellResult result = shell(commandLine);
    ASSERT_TRUE(result.ok) << result.out;
    EXPECT_EQ(result.out, expected);
}

TEST(ShellQuote, WritesSingleQuotesTheKnownWay) {
    EXPECT_EQ(shellQuote(""), "''");
    EXPECT_EQ(shellQuote("plain"), "'plain'");
    // A single quote can't stand inside single quotes, so the word closes, adds \' and reopens:
    // 'it' then \' then 's'. Two quotes alone leave an empty '' before, between and after them.
    EXPECT_EQ(shellQuote("it's"), "'it'\\''s'");
    EXPECT_EQ(shellQuote("''"), "''\\'''\\'''");
}

TEST(ShellQuote, EverySingleByteArrivesUnchanged) {
    std::vector<std::string> values;
    // Starts at 1 because a NUL would end the argument. The int counter can pass 0xFF and end the
    // loop, where an unsigned char would wrap to 0.
    for (int byte = 0x01; byte <= 0xFF; ++byte)
        values.emplace_back(1, static_cast<char>(byte));
    expectRoundTrip(values);
}

TEST(ShellQuote, TextsTheShellWouldOtherwiseInterpretArriveUnchanged) {
    // Were the substitutions to run, "ran" would show up in the captured output, which includes
    // the error stream. The byte strings near the end are mostly ill-formed UTF-8, which has to
    // arrive unrepaired.
    expectRoundTrip({"",
                     "'",
                     "''",
                     "\"",
                     "it's \"quoted\"",
                     "$(print -u2 ran)",
                     "`print -u2 ran`",
                     "$HOME",
                     "${HOME}",
                     "!",
                     "!!",
                     "-n",
                     "-",
                     "--",
                     "=ls",
                     "~",
                     "~root/x",
                     "*",
                     "?",
                     "[a]",
                     "{a,b}",
                     "a b\tc",
                     "line\nfeed",
                     "\n",
                     "back\\slash\\",
                     "; rm -rf x &",
                     "a|b>c<d",
                     "%1",
                     "#hash",
                     "\xff\xfe",
                     "\xc3",
                     "\xe2\x82",
                     "\xed\xa0\x80",
                     "\x83\x83",
                     "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
                     "/Users/me/Desktop/My Pair's \"file\".tovikpair"});
}

TEST(ShellQuote, RandomByteStringsArriveUnchanged) {
    // The fixed seed repeats the same engine sequence on every run, so a failure can be
    // reproduced.
    std::mt19937 random(20240613);
    std::uniform_int_distribution<int> byte(1, 255);
    std::uniform_int_distribution<int> length(0, 48);
    for (int batch = 0; batch < 6; ++batch) {
        std::vector<std::string> values;
        for (int i = 0; i < 50; ++i) {
            // Lengths run from 0 to 48; the NUL filler is overwritten byte by byte with values
            // from 1 to 255.
            std::string value(static_cast<std::size_t>(length(random)), '\0');
            for (char& c : value)
                c = static_cast<char>(byte(random));
            values.push_back(value);
        }
        expectRoundTrip(values);
    }
}

} // namespace
