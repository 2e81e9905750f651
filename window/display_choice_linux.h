// The display check where the toolkit talks to X11 or Wayland: which of its platforms the
// environment names, in the order the toolkit would try them, and whether each one's display
// answers and its plugin is there. Plain C++ header: the caller needs no toolkit.
#pragma once

#include "window/display_check.h"

#include <functional>
#include <optional>
#include <string>

namespace ui {

// What the check is made of, so that its choices can be tried without a display.
struct DisplayWorld {
    std::function<std::optional<std::string>(const char*)> environment;
    // Whether the toolkit has a platform plugin of that name.
    std::function<bool(const std::string&)> hasPlugin;
    std::function<bool(const std::string&)> x11Answers;
    std::function<bool(const std::string&)> waylandAnswers;
};

DisplayCheck checkDisplay(const DisplayWorld& world);

} // namespace ui
