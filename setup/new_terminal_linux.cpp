#include "setup/new_terminal.h"

// A terminal emulator starts the user's shell as an interactive shell, not a login one: zsh
// then reads .zshenv and .zshrc, bash .bashrc alone.
TerminalShell newTerminalShell(Effects& effects) {
    const std::string program = effects.usersShell();
    return {program.empty() ? "/bin/sh" : program, "-ic"};
}

std::string startUpFileOf(Effects& effects, std::string_view shellName) {
    if (shellName == "zsh")
        return zshStartUpFolder(effects) + "/.zshrc";
    if (shellName == "bash")
        return inHome(effects, "/.bashrc");
    return {};
}
