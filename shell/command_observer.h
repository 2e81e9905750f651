// Following the commands the shell runner runs, as they happen: a command's start, its
// output as it is read, its end. The runner reports to whoever observes the calling thread.
#pragma once

#include "shell/shell.h"

#include <string>
#include <string_view>

class CommandObserver {
  public:
    virtual ~CommandObserver() = default;
    virtual void commandStarted(const std::string& commandLine) = 0;
    // The bytes as the command wrote them, in pieces of any size.
    virtual void commandOutput(std::string_view bytes) = 0;
    virtual void commandEnded(const ShellResult& result) = 0;
};

// Makes the observer follow the commands run on the calling thread (none for nullptr) and
// returns the one it replaces.
CommandObserver* observeCommands(CommandObserver* observer);

// The observer of the calling thread's commands, or nullptr.
CommandObserver* commandObserver();
