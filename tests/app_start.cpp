// What is settled before a run starts: the exit statuses as the README and the man page tell
// them (the program's own table is the one in app/exit_status.h); which toolkit platform the
// display check picks is in app_start_linux.cpp.
#include "app/exit_status.h"
#include "fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>

namespace {

using Table = std::map<int, std::string>;

// Keyed by status, so the comparison with a document's table ignores the order of the rows. Two
// meanings with one status would leave just the later one here.
Table programsTable() {
    Table table;
    for (const exit_status::Meaning& meaning : exit_status::meanings)
        table[meaning.status] = meaning.text;
    return table;
}

// Every row of the form `pattern` (status, then meaning) in the text.
Table tableIn(const std::string& text, const std::regex& pattern) {
    // A status that the text gives twice keeps its last meaning. A pattern that matches nothing
    // gives an empty table, so a reworked layout shows up as a mismatch with the program's table
    // and not as an error here.
    Table table;
    // The matches point into the text, which therefore has to outlive the loop; a default-made
    // iterator marks the end. Group 1 is the status and group 2 the meaning, and both patterns
    // below keep that order.
    for (std::sregex_iterator row(text.begin(), text.end(), pattern), end; row != end; ++row)
        table[std::stoi((*row)[1])] = (*row)[2];
    return table;
}

TEST(ExitStatuses, TheReadmeTellsTheProgramsTable) {
    const std::string readme = fixtures::readFile(TOVIK_SOURCE_DIR "/README.md");
    // Each match starts at the newline before its row and stops at the second cell's closing bar,
    // which leaves the next newline for the next row. "| 0 | text |" gives 0 and "text", while
    // header and ruler rows have no digit and drop out. One digit is all the pattern takes as a
    // status, and extra padding before the closing bar would count as part of the meaning.
    EXPECT_EQ(tableIn(readme, std::regex(R"(\n\| (\d) \| ([^|\n]+) \|)")), programsTable());
}

TEST(ExitStatuses, TheManPageTellsTheProgramsTable) {
    const std::string page = fixtures::readFile(TOVIK_SOURCE_DIR "/data/tovik-installer.1.in");
    const std::size_t section = page.find(".SH EXIT STATUS\n");
    ASSERT_NE(section, std::string::npos);
    // The search for the next heading starts one character on, or it would find this section's
    // own. If this is the last section, the search gives npos, and substr cuts the oversized
    // length at the end of the page.
    const std::string statuses = page.substr(section, page.find(".SH ", section + 1) - section);
    // A meaning has to stand on one line directly under its .B line. It is compared as raw page
    // source, so a roff escape in it would make the tables differ.
    EXPECT_EQ(tableIn(statuses, std::regex(R"(\.TP\n\.B (\d)\n([^\n]+)\n)")), programsTable());
}

} // namespace
