#include "app/step_details.h"

#include "shell/command_end.h"
#include "shell/shown_text.h"

void StepDetails::clear() {
    text_.clear();
}

void StepDetails::commandStarted(const std::string& commandLine) {
    head_.clear();
    text_ += "$ " + shownText(commandLine) + "\n";
}

void StepDetails::commandOutput(std::string_view head) {
    head_.append(head);
}

void StepDetails::commandEnded(const ShellResult& result, const std::string& rest,
                               bool leftSomethingOut) {
    // Where bytes were left out, the head and the tail are two pieces, each read on its own.
    if (leftSomethingOut) {
        text_ += shownText(std::move(head_));
        text_ += shownText(rest);
    } else {
        text_ += shownText(std::move(head_) + rest);
    }
    head_.clear();
    if (!text_.ends_with('\n'))
        text_ += '\n';
    text_ += "(" + howItEnded(result) + ")\n";
}
