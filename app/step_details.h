// The details of the step that runs now: each command it ran and its output (capped as
// OutputCap caps it) with how it ended, as a terminal transcript would show them, for a
// failed step's RunEnd. Each command's output is made shown text on its own (shell/shown_text.h),
// so that a sequence it leaves open cannot take the next command's lines with it.
#pragma once

#include "shell/shell.h"

#include <string>

class StepDetails {
  public:
    // A new step begins: what the previous one ran is forgotten.
    void clear();
    // As UTF-8 text, ill-formed bytes repaired and terminal controls taken out.
    const std::string& text() const { return text_; }

    void commandStarted(const std::string& commandLine);
    // The head of the output as the cap keeps it.
    void commandOutput(std::string_view head);
    // What the cap kept after the head, and whether it left bytes out between the two; then
    // how the command ended.
    void commandEnded(const ShellResult& result, const std::string& rest, bool leftSomethingOut);

  private:
    std::string text_;
    // The running command's output as it came, up to the cap's head.
    std::string head_;
};
