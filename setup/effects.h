// Every effect the setup steps have on the world, behind one interface: the commands they run,
// the places they look in for the tool and its pair file, and the clock. The real one does the
// real thing, following each command with the observer it was given (the runner's log); a test
// derives from it and stands in for only what it must, as ninja's disk interface is stood in for.
#pragma once

#include "platform/files.h"
#include "shell/shell.h"

#include <string>
#include <vector>

class CommandObserver;

class Effects {
  public:
    explicit Effects(CommandObserver* observer = nullptr) : observer_(observer) {}
    virtual ~Effects() = default;

    // A command line through the login shell (shell/shell.h).
    virtual ShellResult shell(const std::string& commandLine);
    // The same with its answer on a descriptor of its own (ShellOptions::withAnswer).
    virtual ShellResult askShell(const std::string& commandLine);
    // The same through the program, with the flags and the time limit that `how` names (the
    // shell a new Terminal window starts, as it starts it).
    virtual ShellResult askShellAs(ShellOptions how, const std::string& commandLine);
    // The system-wide install locations, in the order they are tried.
    virtual std::vector<std::string> systemWideLocations();
    // Where a pair file may be written (setup/pair_file.h), read afresh at each call.
    virtual std::vector<std::string> desktopFolders();
    virtual platform::Moment now();

  private:
    CommandObserver* observer_;
};
