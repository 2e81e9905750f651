// What is settled before a run starts: the exit statuses as the README and the man page tell
// them (the program's own table is the one in app/exit_status.h), and which toolkit platform
// the display check picks, or what it says is wrong, for each environment.
#include "app/exit_status.h"
#include "fixtures/temp_dir.h"
#include "window/display_check.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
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

// A world of the display check's own: the variables, the plugins there are, and the displays
// that answer.
struct World {
    // A variable that is not in the map is unset, which is not the same as set to nothing.
    std::map<std::string, std::string> environment;
    std::set<std::string> plugins;
    // Each entry is the kind of display, a space and its name, as in "x11 :0" or "wayland w-0";
    // check() builds the same strings to look them up.
    std::set<std::string> answering;
};

// Answers the check's four questions from the world alone, so the real environment and displays of
// the machine play no part. The callbacks hold the world by reference and are good just for the
// length of this call.
ui::DisplayCheck check(const World& world) {
    return ui::checkDisplay(ui::DisplayWorld{
        [&](const char* name) -> std::optional<std::string> {
            auto found = world.environment.find(name);
            // find() rather than operator[], because the world is const and a missing name must
            // come back as unset.
            if (found == world.environment.end())
                return std::nullopt;
            return found->second;
        },
        [&](const std::string& name) { return world.plugins.contains(name); },
        [&](const std::string& display) { return world.answering.contains("x11 " + display); },
        [&](const std::string& display) {
            return world.answering.contains("wayland " + display);
        }});
}

struct DisplayCase {
    // Becomes the last part of the test's name, so it must be unique in the suite and hold only
    // letters, digits and underscores.
    const char* name;
    World world;
    ui::DisplayCheck::Outcome outcome;
    // The platform's name when the outcome is usable, otherwise the exact text of the problem,
    // which is empty for the outcome none.
    std::string platformOrProblem;
};

// GoogleTest finds this by the argument's type and prints the case's name instead of the bytes of
// the struct.
void PrintTo(const DisplayCase& value, std::ostream* out) {
    *out << value.name;
}

class DisplayChoice : public testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayChoice, PicksAPlatformThatWorksOrSaysWhatIsWrong) {
    const ui::DisplayCheck found = check(GetParam().world);
    EXPECT_EQ(found.outcome, GetParam().outcome);
    using Outcome = ui::DisplayCheck::Outcome;
    // One expected string serves all outcomes: the platform is read just for a usable one, so for
    // none and unusable the platform field stays unchecked.
    EXPECT_EQ(found.outcome == Outcome::usable ? found.platform : found.problem,
              GetParam().platformOrProblem);
}

using Outcome = ui::DisplayCheck::Outcome;

// Neighbouring cases often differ in one fact. Adding GNOME as the desktop to the Wayland session
// turns "wayland" into "xcb", and so does taking away the wayland plugin. With the list
// "wayland;xcb" and just the xcb plugin, the first name is passed over and the second taken. The
// offscreen platform is usable though no display answers.
INSTANTIATE_TEST_SUITE_P(
    Worlds, DisplayChoice,
    testing::Values(
        DisplayCase{"NothingNamed", {}, Outcome::none, ""},
        DisplayCase{"X11", {{{"DISPLAY", ":0"}}, {"xcb"}, {"x11 :0"}}, Outcome::usable, "xcb"},
        DisplayCase{
            "WaylandSession",
            {{{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "w-0"}, {"DISPLAY", ":0"}},
             {"xcb", "wayland"},
             {"x11 :0", "wayland w-0"}},
            Outcome::usable,
            "wayland"},
        DisplayCase{"GnomeWaylandSessionKeepsX11",
                    {{{"XDG_SESSION_TYPE", "wayland"},
                      {"XDG_CURRENT_DESKTOP", "GNOME"},
                      {"WAYLAND_DISPLAY", "w-0"},
                      {"DISPLAY", ":0"}},
                     {"xcb", "wayland"},
                     {"x11 :0", "wayland w-0"}},
                    Outcome::usable,
                    "xcb"},
        DisplayCase{"WaylandAloneWithoutSessionType",
                    {{{"WAYLAND_DISPLAY", "w-0"}}, {"xcb", "wayland"}, {"wayland w-0"}},
                    Outcome::usable,
                    "wayland"},
        DisplayCase{
            "WaylandSessionWithoutItsPluginFallsBackToX11",
            {{{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "w-0"}, {"DISPLAY", ":0"}},
             {"xcb"},
             {"x11 :0", "wayland w-0"}},
            Outcome::usable,
            "xcb"},
        DisplayCase{"WaylandWithoutItsPluginNorX11",
                    {{{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "w-0"}},
                     {"xcb"},
                     {"wayland w-0"}},
                    Outcome::unusable,
                    "the Wayland display w-0 needs the toolkit's Wayland platform plugin (Debian "
                    "package qt6-wayland)"},
        DisplayCase{"X11NotAnswering",
                    {{{"DISPLAY", ":99"}}, {"xcb"}, {}},
                    Outcome::unusable,
                    "cannot reach the X display :99"},
        DisplayCase{"WaylandNotAnswering",
                    {{{"WAYLAND_DISPLAY", "w-9"}}, {"xcb", "wayland"}, {}},
                    Outcome::unusable,
                    "cannot reach the Wayland display w-9"},
        DisplayCase{"NamedPlatform",
                    {{{"QT_QPA_PLATFORM", "offscreen"}}, {"offscreen"}, {}},
                    Outcome::usable,
                    "offscreen"},
        DisplayCase{"NamedListTakesTheFirstThatWorks",
                    {{{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":0"}}, {"xcb"}, {"x11 :0"}},
                    Outcome::usable,
                    "xcb"},
        DisplayCase{"NamedPlatformMissing",
                    {{{"QT_QPA_PLATFORM", "vnc"}}, {"xcb"}, {}},
                    Outcome::unusable,
                    "the toolkit has no platform plugin named \"vnc\""}),
    [](const testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.name); });

} // namespace
