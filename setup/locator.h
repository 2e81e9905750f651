// Finding an installed tool: the known install locations in order, then the login shell's
// look-up, whose answer comes apart from whatever the shell's start-up files print.
#pragma once

#include "setup/effects.h"

#include <optional>
#include <string>
#include <string_view>

// The tool's path, or nothing. The system-wide locations and the login shell's look-up are
// skipped for a fresh install; the home directory is read per call.
std::optional<std::string> findTovik(Effects& effects, bool freshInstall);

// The look-up as a command line for a shell: it writes a marker made fresh for each look-up,
// then what `command -v tovik` answered, to descriptor 3 in one write. A start-up file may write
// there too (`print -u3`), before or after, but cannot know the marker.
struct LookUp {
    std::string commandLine;
    std::string marker;
};
LookUp newLookUp();

// What the look-up answered, out of what came on descriptor 3: all that follows the last
// marker (empty when nothing was found); nothing when no marker came, so the shell never asked.
std::optional<std::string> answerTo(const LookUp& lookUp, std::string_view written);
