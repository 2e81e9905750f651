// Which toolkit platform the display check picks, or what it says is wrong, for each
// environment, where the toolkit talks to X11 or Wayland.
#include "window/display_choice_linux.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>

namespace {

// A world of the display check's own: the variables, the plugins there are, and the displays
// that answer.
struct World {
    // A variable missing from the map counts as unset, which is not the same as one set to an
    // empty string.
    std::map<std::string, std::string> environment;
    std::set<std::string> plugins;
    // Each entry is the display's kind, a space and its name, as in "x11 :0" or "wayland w-0", so
    // one set serves both probes without mixing them up.
    std::set<std::string> answering;
};

// Answers the display check's questions from the World alone, so a case needs no running display
// and leaves the process's environment as it was. The lambdas hold the World by reference, so it
// has to outlive the call.
ui::DisplayCheck check(const World& world) {
    // The order counts: variables, plugins, X11, Wayland. The last two lambdas have the same
    // signature, so swapping them would still compile but look up the wrong kind of display.
    return ui::checkDisplay(ui::DisplayWorld{
        [&](const char* name) -> std::optional<std::string> {
            auto found = world.environment.find(name);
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
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // letters, digits and underscores.
    const char* name;
    World world;
    ui::DisplayCheck::Outcome outcome;
    // The platform's name when the outcome is usable, otherwise the exact wording of the problem,
    // which is empty for "NothingNamed".
    std::string platformOrProblem;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const DisplayCase& value, std::ostream* out) {
    *out << value.name;
}

class DisplayChoice : public testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayChoice, PicksAPlatformThatWorksOrSaysWhatIsWrong) {
    const ui::DisplayCheck found = check(GetParam().world);
    EXPECT_EQ(found.outcome, GetParam().outcome);
    using Outcome = ui::DisplayCheck::Outcome;
    // The outcome found, not the one expected, chooses the text to compare. If ":99" were wrongly
    // found usable, the platform would be held against "cannot reach the X display :99", and both
    // expectations would fail.
    EXPECT_EQ(found.outcome == Outcome::usable ? found.platform : found.problem,
              GetParam().platformOrProblem);
}

using Outcome = ui::DisplayCheck::Outcome;

// A World's braces hold the variables, the plugins and the answering displays, in that order.
// Neighbouring cases often differ in one fact: "WaylandSession" expects "wayland", and adding
// XDG_CURRENT_DESKTOP=GNOME to the same World turns that into "xcb". In
// "NamedListTakesTheFirstThatWorks" the list is "wayland;xcb" but only the xcb plugin is there, so
// "xcb" is expected.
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
