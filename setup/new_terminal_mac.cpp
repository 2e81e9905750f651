#include "setup/new_terminal.h"

// Terminal starts the user's shell, zsh unless the user chose another, as a login shell, and
// interactive: zsh then reads .zshenv, .zprofile, .zshrc and .zlogin; bash .bash_profile alone.
TerminalShell newTerminalShell(Effects& effects) {
    const std::string program = effects.usersShell();
    return {program.empty() ? "/bin/zsh" : program, "-lic"};
}

std::string startUpFileOf(Effects& effects, std::string_view shellName) {
    if (shellName == "zsh")
        return zshStartUpFolder(effects) + "/.zshrc";
    if (shellName == "bash")
        return inHome(effects, "/.bash_profile");
    return {};
}
