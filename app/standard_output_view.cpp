#include "app/standard_output_view.h"

#include "app/final_lines.h"
#include "app/stop_run.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/output.h"
#include "platform/process.h"
#include "shell/shown_text.h"

#include <unistd.h>

namespace {

constexpr const char* kClearLine = "\r\033[K";
constexpr const char* kGreen = "\033[32m";
constexpr const char* kRed = "\033[31m";
constexpr const char* kPlain = "\033[0m";
constexpr const char* kNoteSeparator = " \u2014 ";

} // namespace

StandardOutputView::StandardOutputView()
    : StandardOutputView(STDOUT_FILENO, styleFor(STDOUT_FILENO)) {}

StandardOutputView::StandardOutputView(int fd, Style style) : fd_(fd), style_(style) {}

StandardOutputView::Style StandardOutputView::styleFor(int fd) {
    if (!platform::isTerminal(fd) || platform::environmentValue("TERM").value_or("") == "dumb")
        return {};
    return {true, platform::environmentValue("NO_COLOR").value_or("").empty()};
}

InstallerView::Line StandardOutputView::addLine(const std::string& given, LineColor color,
                                                bool small) {
    const std::string text = shownText(given);
    if (small && open_) {
        finishOpenLine(text, color);
    } else if (small) {
        write(text + "\n");
    } else {
        finishOpenLine();
        open_ = OpenLine{count_, text};
    }
    return count_++;
}

void StandardOutputView::setLineText(Line line, const std::string& text) {
    if (!open_ || open_->line != line)
        return;
    open_->text = shownText(text);
    if (open_->busy)
        showInPlace();
}

void StandardOutputView::setBusy(Line line, bool busy) {
    if (!open_ || open_->line != line)
        return;
    open_->busy = busy;
    if (busy)
        showInPlace();
}

void StandardOutputView::endRun(const RunEnd& end) {
    finishOpenLine();
    if (end.allDone)
        write(std::string(final_lines::terminalDone) + "\n");
    else if (!end.notFinished.empty())
        write(end.notFinished + "\n");
    else
        write(std::string(final_lines::terminalNotFinished) + "\n" +
              shownText(end.terminalCommand) + "\n");
    if (!end.logPath.empty() && platform::modificationTime(end.logPath))
        write(final_lines::terminalLog + shownText(end.logPath) + "\n");
}

void StandardOutputView::endProcess(int status) {
    platform::endProcess(status);
}

void StandardOutputView::showInPlace() {
    if (style_.inPlace)
        write(kClearLine + open_->text);
}

void StandardOutputView::finishOpenLine(const std::string& note, LineColor noteColor) {
    if (!open_)
        return;
    std::string text = marked(open_->text, noteColor);
    if (!note.empty())
        text += kNoteSeparator + note;
    open_.reset();
    write((style_.inPlace ? kClearLine : "") + text + "\n");
}

// The mark is what comes before the first space: green when the step's note says it went
// well, red when it says it failed.
std::string StandardOutputView::marked(const std::string& text, LineColor noteColor) const {
    const std::size_t space = text.find(' ');
    if (!style_.colour || space == std::string::npos || noteColor == LineColor::label)
        return text;
    const char* colour = noteColor == LineColor::systemRed ? kRed : kGreen;
    return colour + text.substr(0, space) + kPlain + text.substr(space);
}

void StandardOutputView::write(const std::string& text) {
    if (!platform::writeAll(fd_, text))
        stopRun();
}
