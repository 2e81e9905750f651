#include "window/display_choice_linux.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ui {

namespace {

using Outcome = DisplayCheck::Outcome;

std::string valueOf(const DisplayWorld& world, const char* name) {
    return world.environment(name).value_or("");
}

// The platforms to try, in order: QT_QPA_PLATFORM's list when it names one; else the
// toolkit's own choice from the session type (Wayland first in a Wayland session, except on
// GNOME, where the toolkit prefers X11), then whichever other display the environment names.
std::vector<std::string> platformsToTry(const DisplayWorld& world) {
    std::vector<std::string> order;
    if (const std::string named = valueOf(world, "QT_QPA_PLATFORM"); !named.empty()) {
        for (const QString& platform : QString::fromStdString(named).split(';'))
            order.push_back(platform.toStdString());
        return order;
    }
    const std::string session = valueOf(world, "XDG_SESSION_TYPE");
    const bool gnome = QString::fromStdString(valueOf(world, "XDG_CURRENT_DESKTOP") +
                                              valueOf(world, "XDG_SESSION_DESKTOP"))
                           .contains("gnome", Qt::CaseInsensitive);
    if (session == "wayland" && !gnome)
        order.push_back("wayland");
    order.push_back("xcb");
    if (!valueOf(world, "WAYLAND_DISPLAY").empty() && order.front() != "wayland")
        order.push_back("wayland");
    return order;
}

// A platform tried: usable when it has no problem.
struct Attempt {
    // How much it says, for the one problem reported when nothing is usable: a display that
    // answers but lacks its plugin (2) over a named display that does not answer (1) over a
    // display that the environment does not even name (0).
    int weight = 0;
    std::string problem;
};

Attempt attempt(const DisplayWorld& world, const std::string& platform) {
    const std::string base = platform.substr(0, platform.find(':'));
    const bool x11 = base == "xcb";
    const bool wayland = base.starts_with("wayland");
    if (!x11 && !wayland) {
        if (world.hasPlugin(base))
            return {};
        return {1, "the toolkit has no platform plugin named \"" + base + "\""};
    }
    const std::string display = valueOf(world, x11 ? "DISPLAY" : "WAYLAND_DISPLAY");
    // Wayland's is the toolkit's default socket when none is named.
    const std::string named =
        x11 ? "the X display " + display
            : "the Wayland display " + (display.empty() ? "wayland-0" : display);
    const bool answers = x11 ? world.x11Answers(display) : world.waylandAnswers(display);
    if (!answers) {
        if (x11 && display.empty())
            return {0, "DISPLAY is not set"};
        return {display.empty() ? 0 : 1, "cannot reach " + named};
    }
    if (world.hasPlugin(base))
        return {};
    const std::string plugin = x11 ? "X11 platform plugin (Debian package libqt6gui6)"
                                   : "Wayland platform plugin (Debian package qt6-wayland)";
    return {2, named + " needs the toolkit's " + plugin};
}

bool displayNamed(const DisplayWorld& world) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (!valueOf(world, name).empty())
            return true;
    return false;
}

} // namespace

DisplayCheck checkDisplay(const DisplayWorld& world) {
    if (!displayNamed(world))
        return {};
    std::optional<Attempt> report;
    for (const std::string& platform : platformsToTry(world)) {
        Attempt tried = attempt(world, platform);
        if (tried.problem.empty())
            return {Outcome::usable, platform, {}};
        if (!report || tried.weight > report->weight)
            report = tried;
    }
    return {Outcome::unusable, {}, report ? report->problem : "no platform to try"};
}

} // namespace ui
