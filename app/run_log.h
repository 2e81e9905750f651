// The run's log file: each step, every command it runs with its start time, duration, how it
// ended and its whole output (as OutputCap keeps it, which the caller applies), written as it
// happens. It lives
// in the user's log folder as install.log, the previous run's kept as install.log.1. A log
// that cannot be written is quietly left out: it never fails or holds up the run.
#pragma once

#include "platform/log_file.h"
#include "setup/steps.h"
#include "shell/shell.h"

#include <chrono>
#include <string>

// On Linux $XDG_STATE_HOME/tovik-installer (an XDG_STATE_HOME that is not an absolute path
// counts as unset), by default ~/.local/state/tovik-installer; on macOS
// ~/Library/Logs/tovik-installer. Empty without a home directory.
std::string logFolder();

inline constexpr const char* kLogName = "install.log";

class RunLog {
  public:
    // Starts a new log in the folder, keeping the previous one.
    explicit RunLog(const std::string& folder = logFolder());

    // The log's path once it was made, also after a later write failed (a full disk): it then
    // holds what came before. Empty when it could not be made.
    std::string path() const;

    void stepStarted(const std::string& title);
    void stepEnded(const StepOutcome& outcome);
    void runEnded(bool allDone);

    void commandStarted(const std::string& commandLine);
    // The head of the output as the cap keeps it, written as it comes.
    void commandOutput(std::string_view head);
    // What the cap kept after the head, then how the command ended.
    void commandEnded(const ShellResult& result, std::string_view rest);

  private:
    platform::LogFile file_;
    std::string path_;
    std::chrono::steady_clock::time_point commandStart_;
    bool endsWithLineFeed_ = true;
};
