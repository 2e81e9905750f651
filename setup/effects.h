// Every effect the setup steps have on the world, behind one interface: the commands they run,
// the files and folders they look at, the places they look in for the tool and its pair file,
// the user's home and shell, and the clock. The real one (setup/effects.cpp) does the real
// thing, following each command with the observer it was given (the runner's log); a test
// derives from it and stands in for only what it must, as ninja's disk interface is stood in for.
#pragma once

#include "platform/files.h"
#include "shell/shell.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CommandObserver;

class Effects {
  public:
    explicit Effects(CommandObserver* observer = nullptr) : observer_(observer) {}
    virtual ~Effects() = default;

    // A command line through the login shell (shell/shell.h).
    virtual ShellResult shell(const std::string& commandLine);
    // The same with its answer on a descriptor of its own (ShellOptions::withAnswer).
    virtual ShellResult shellWithAnswer(const std::string& commandLine);
    // The same through the program, with the flags and the time limit that `how` names (the
    // shell a new Terminal window starts, as it starts it).
    virtual ShellResult shellWithAnswerAs(ShellOptions how, const std::string& commandLine);

    // Whether the path names a file this user may run (platform::isExecutableFile).
    virtual bool isExecutableFile(const std::string& path);
    // The names in a folder, or nothing when it cannot be read (platform::listFolder).
    virtual std::optional<std::vector<std::string>> listFolder(const std::string& folder);
    // A file's text when it holds at most `limit` bytes (platform::readSmallFile).
    virtual std::optional<std::string> readSmallFile(const std::string& path, std::size_t limit);
    // Where the user's XDG folder settings are, when anywhere (platform::userDirsFile).
    virtual std::optional<std::string> userDirsFile();
    // Whether the path leads to a file or a folder, not a FIFO, socket or device
    // (platform::isFileOrFolder).
    virtual bool isFileOrFolder(const std::string& path);
    // An entry's own modification time, or nothing (platform::modificationTime).
    virtual std::optional<platform::Moment> modificationTime(const std::string& path);
    // The user's home folder; empty when there is none (platform::homeDirectory).
    virtual std::string homeDirectory();
    // The user's login shell (platform::usersShell).
    virtual std::string usersShell();
    // A variable of the environment the commands run with.
    virtual std::optional<std::string> environmentValue(const char* name);

    // The system-wide install locations, in the order they are tried.
    virtual std::vector<std::string> systemWideLocations();
    // Where a pair file may be written (setup/pair_file.h), read afresh at each call.
    virtual std::vector<std::string> desktopFolders();
    virtual platform::Moment now();

  private:
    CommandObserver* observer_;
};

// The path joined to the home folder, or empty without one: a path under no home would land at
// the root of the disk.
std::string inHome(Effects& effects, std::string_view path);
