// Whether the installer's window can be opened, asked before the toolkit starts: a display
// that is not there, or one the toolkit has no platform plugin for, ends in one clear line
// instead of the toolkit's abort. Plain C++ header: the caller needs no toolkit.
#pragma once

#include <string>

class QApplication;

namespace ui {

struct DisplayCheck {
    enum class Outcome {
        // No display is named at all.
        none,
        usable,
        // A display is named but cannot be used.
        unusable,
    };
    Outcome outcome = Outcome::none;
    // Usable: the toolkit platform to start with ("xcb", "wayland", "offscreen"...); empty
    // leaves the choice to the toolkit.
    std::string platform;
    // Unusable: what is wrong, naming the display or the missing plugin and its package.
    std::string problem;
};

// Asked each system's own way: on a Mac whether the session has the window server; elsewhere
// which X11 or Wayland display answers (window/display_choice_linux.h).
DisplayCheck checkDisplay();

// Told what went wrong when the toolkit fails to start; it must end the process.
using CannotStart = void (*)(const std::string& problem);

// Makes the application object on the platform the check chose (empty: the toolkit's own
// choice); the caller owns it. A fatal error there (a platform that fails although the check
// passed) goes to cannotStart, never to an abort with a core file; the toolkit's warnings
// meanwhile are held back, and shown only once it has started.
QApplication* startToolkit(const std::string& qtPlatform, CannotStart cannotStart);

} // namespace ui
