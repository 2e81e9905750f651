/*
 * The real effects: each method passes its call on to the shell, the platform layer or the
 * contract's constants. The object holds only the observer, which it passes along with each
 * command and does not own. Commands run through the three shell methods, which differ only in the
 * options they give.
 */
#include "setup/effects.h"

#include "platform/files.h"
#include "platform/process.h"
#include "platform/user_folders.h"
#include "setup/contract.h"
#include "setup/pair_file.h"

ShellResult Effects::shell(const std::string& commandLine) {
    // The leading :: is needed: inside the class, plain shell would name this member and hide the
    // free function.
    return ::shell(commandLine, observer_);
}

ShellResult Effects::shellWithAnswer(const std::string& commandLine) {
    return ::shell(commandLine, observer_, {.withAnswer = true});
}

ShellResult Effects::shellWithAnswerAs(ShellOptions how, const std::string& commandLine) {
    // `how` is a copy, so the caller's options stay as they were.
    how.withAnswer = true;
    return ::shell(commandLine, observer_, how);
}

std::vector<std::string> Effects::systemWideLocations() {
    // The iterator pair builds a std::string from each string_view, in the contract's order.
    return {contract::systemWideLocations.begin(), contract::systemWideLocations.end()};
}

std::vector<std::string> Effects::desktopFolders() {
    // Passing *this lets calls made through the Effects interface reach a derived class's
    // overrides.
    return ::desktopFolders(*this);
}

platform::Moment Effects::now() {
    return platform::now();
}

bool Effects::isExecutableFile(const std::string& path) {
    return platform::isExecutableFile(path);
}

std::optional<std::vector<std::string>> Effects::listFolder(const std::string& folder) {
    return platform::listFolder(folder);
}

std::optional<std::string> Effects::readSmallFile(const std::string& path, std::size_t limit) {
    return platform::readSmallFile(path, limit);
}

std::optional<std::string> Effects::userDirsFile() {
    return platform::userDirsFile();
}

bool Effects::isFileOrFolder(const std::string& path) {
    return platform::isFileOrFolder(path);
}

std::optional<platform::Moment> Effects::modificationTime(const std::string& path) {
    return platform::modificationTime(path);
}

std::string Effects::homeDirectory() {
    return platform::homeDirectory();
}

std::string Effects::usersShell() {
    return platform::usersShell();
}

std::optional<std::string> Effects::environmentValue(const char* name) {
    return platform::environmentValue(name);
}

std::string inHome(Effects& effects, std::string_view path) {
    // Asks effects for the home, not the platform, so an overridden homeDirectory counts here too.
    return platform::underHome(effects.homeDirectory(), path);
}
