// Whether a new Terminal window finds the tool, asked of the user's shell started as such a
// window starts it (its start-up files read), and when it does not, what makes it. The look-up
// (setup/locator.h) runs in /bin/sh, which any shell can start with one quoted word, on the
// search path that shell's start-up files leave; its answer comes on descriptor 3.
#pragma once

#include "setup/effects.h"
#include "setup/path_advice.h"

#include <optional>
#include <string>
#include <string_view>

// How a new Terminal window starts the user's shell on this system: the program, and the
// flags before the command line. Asked at each call (one file per system).
struct TerminalShell {
    std::string program;
    std::string flags;
};
TerminalShell newTerminalShell(Effects& effects);

// The start-up file that the shell named (its program's file name) reads in a new Terminal
// window, where a line that sets the search path belongs: for zsh and bash; empty for another
// shell (one file per system).
std::string startUpFileOf(Effects& effects, std::string_view shellName);

// zsh reads its start-up files from ZDOTDIR when that names a folder, else from the home.
std::string zshStartUpFolder(Effects& effects);

// Nothing when a new Terminal window finds the tool by its name, or when its shell gave no
// answer (it could not start, lost the descriptor, or took more than ten seconds): nothing is
// said then that may be wrong.
std::optional<PathAdvice> pathAdviceFor(const std::string& toolPath, Effects& effects);
