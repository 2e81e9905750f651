#include "setup/new_terminal.h"

#include "platform/files.h"

// A terminal emulator starts the user's shell as an interactive shell, not a login one: zsh
// then reads .zshenv and .zshrc, bash .bashrc alone.
TerminalShell newTerminalShell() {
    const std::string program = platform::usersShell();
    return {program.empty() ? "/bin/sh" : program, "-ic"};
}

std::string startUpFileOf(std::string_view shellName) {
    if (shellName == "zsh")
        return zshStartUpFolder() + "/.zshrc";
    if (shellName == "bash")
        return platform::inHomeDirectory("/.bashrc");
    return {};
}
