#include "setup/effects.h"

#include "setup/contract.h"
#include "setup/pair_file.h"

ShellResult Effects::shell(const std::string& commandLine) {
    return ::shell(commandLine, observer_);
}

ShellResult Effects::askShell(const std::string& commandLine) {
    return ::shell(commandLine, observer_, {.withAnswer = true});
}

ShellResult Effects::askShellAs(ShellOptions how, const std::string& commandLine) {
    how.withAnswer = true;
    return ::shell(commandLine, observer_, how);
}

std::vector<std::string> Effects::systemWideLocations() {
    return {contract::systemWideLocations.begin(), contract::systemWideLocations.end()};
}

std::vector<std::string> Effects::desktopFolders() {
    return ::desktopFolders();
}

platform::Moment Effects::now() {
    return platform::now();
}
