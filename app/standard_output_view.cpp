#include "app/standard_output_view.h"

#include "app/final_lines.h"
#include "platform/process.h"

#include <cstdio>

namespace {

void writeLine(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    // Whoever reads the output sees each line when it happens, not at the end.
    std::fflush(stdout);
}

} // namespace

InstallerView::Line StandardOutputView::addLine(const std::string& text, LineColor, bool) {
    writeLine(text);
    return count_++;
}

void StandardOutputView::setLineText(Line, const std::string& text) {
    writeLine(text);
}

void StandardOutputView::endRun(const RunEnd& end) {
    writeLine(end.allDone ? std::string(final_lines::windowDone)
                          : final_lines::windowNotFinished + end.terminalCommand);
}

void StandardOutputView::endProcess(int status) {
    platform::endProcess(status);
}
