// Following a command that the shell runner runs, as it happens: its start, its output as it is
// read, its end. Handed to each run (shell/shell.h) by whoever keeps a record of it.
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
