#include "app/step_details.h"

#include "shell/command_end.h"
#include "shell/shown_text.h"

void StepDetails::clear() {
    text_.clear();
}

void StepDetails::commandStarted(const std::string& commandLine) {
    cap_ = OutputCap();
    head_.clear();
    text_ += "$ " + shownText(commandLine) + "\n";
}

void StepDetails::commandOutput(std::string_view bytes) {
    head_.append(cap_.add(bytes));
}

void StepDetails::commandEnded(const ShellResult& result) {
    // Where bytes were left out, the head and the tail are two pieces, each read on its own.
    if (cap_.leftSomethingOut()) {
        text_ += shownText(std::move(head_));
        text_ += shownText(cap_.rest());
    } else {
        text_ += shownText(std::move(head_) + cap_.rest());
    }
    head_.clear();
    if (!text_.ends_with('\n'))
        text_ += '\n';
    text_ += "(" + howItEnded(result) + ")\n";
}
