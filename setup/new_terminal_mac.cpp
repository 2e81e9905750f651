#include "setup/new_terminal.h"

#include "platform/files.h"

// Terminal starts the user's shell, zsh unless the user chose another, as a login shell, and
// interactive: zsh then reads .zshenv, .zprofile, .zshrc and .zlogin; bash .bash_profile alone.
TerminalShell newTerminalShell() {
    const std::string program = platform::usersShell();
    return {program.empty() ? "/bin/zsh" : program, "-lic"};
}

std::string startUpFileOf(std::string_view shellName) {
    if (shellName == "zsh")
        return zshStartUpFolder() + "/.zshrc";
    if (shellName == "bash")
        return platform::inHomeDirectory("/.bash_profile");
    return {};
}
