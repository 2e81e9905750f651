#include "app/step_details.h"

#include "shell/command_end.h"
#include "shell/utf8.h"

void StepDetails::clear() {
    text_.clear();
}

std::string StepDetails::text() const {
    return repairUtf8(text_);
}

void StepDetails::commandStarted(const std::string& commandLine) {
    cap_ = OutputCap();
    text_ += "$ " + commandLine + "\n";
}

void StepDetails::commandOutput(std::string_view bytes) {
    text_.append(cap_.add(bytes));
}

void StepDetails::commandEnded(const ShellResult& result) {
    text_ += cap_.rest();
    if (!text_.ends_with('\n'))
        text_ += '\n';
    text_ += "(" + howItEnded(result) + ")\n";
}
