#include "app/standard_output_view.h"

#include "app/final_lines.h"
#include "app/stop_run.h"
#include "platform/files.h"
#include "platform/output.h"
#include "platform/process.h"
#include "text/char_width.h"
#include "text/shown_text.h"

#include <unistd.h>

namespace {

constexpr const char* kClearLine = "\r\033[K";
constexpr const char* kGreen = "\033[32m";
constexpr const char* kRed = "\033[31m";
constexpr const char* kPlain = "\033[0m";
constexpr const char* kDim = "\033[2m";
// Each mark is one character and two spaces.
constexpr const char* kRunningMark = "\u2026";
constexpr const char* kDoneMark = "\u2713";
constexpr const char* kFailedMark = "\u2717";
constexpr const char* kAfterMark = "  ";
constexpr const char* kNoteSeparator = " \u2014 ";
// Between the running step's title and its latest output.
constexpr const char* kProgressSeparator = "  ";

} // namespace

StandardOutputView::StandardOutputView()
    : inPlace_(platform::isTerminal(STDOUT_FILENO) &&
               platform::environmentValue("TERM").value_or("") != "dumb"),
      colour_(inPlace_ && platform::environmentValue("NO_COLOR").value_or("").empty()) {}

void StandardOutputView::stepStarted(std::size_t, const std::string& title) {
    running_ = shownText(title);
    if (inPlace_)
        write(kClearLine + (kRunningMark + (kAfterMark + *running_)));
}

void StandardOutputView::stepProgress(std::size_t, const std::string& text) {
    if (!inPlace_ || !running_)
        return;
    const std::string line = kRunningMark + (kAfterMark + *running_) + kProgressSeparator;
    // A line that wrapped would leave its first part standing above the next redraw.
    const std::size_t columns = platform::terminalColumns(STDOUT_FILENO).value_or(80);
    const std::string whole = line + text;
    const std::string_view shown = leadingColumns(whole, columns);
    if (shown.size() <= line.size()) {
        write(kClearLine + std::string(shown));
        return;
    }
    const std::string_view progress = shown.substr(line.size());
    write(kClearLine + line +
          (colour_ ? kDim + std::string(progress) + kPlain : std::string(progress)));
}

void StandardOutputView::stepEnded(std::size_t, bool ok, const std::string& note) {
    std::string mark = ok ? kDoneMark : kFailedMark;
    if (colour_)
        mark = (ok ? kGreen : kRed) + mark + kPlain;
    std::string line = mark + kAfterMark + running_.value_or("");
    if (!note.empty())
        line += kNoteSeparator + shownText(note);
    running_.reset();
    write((inPlace_ ? kClearLine : "") + line + "\n");
}

void StandardOutputView::runEnded(const RunEnd& end) {
    if (end.allDone())
        write(std::string(final_lines::terminalDone) + "\n");
    else if (end.terminalCommand.empty())
        write(final_lines::firstOfAll(end) + "\n");
    else
        write(final_lines::aboveCommand(end, final_lines::terminalNotFinished,
                                        final_lines::terminalOrByHand) +
              "\n" + shownText(end.terminalCommand) + "\n");
    if (end.pathAdvice)
        writePathAdvice(*end.pathAdvice);
    if (!end.logPath.empty() && platform::modificationTime(end.logPath))
        write(final_lines::terminalLog + shownText(end.logPath) + "\n");
}

void StandardOutputView::writePathAdvice(const PathAdvice& advice) {
    write(shownText(final_lines::pathAdviceSentence(advice)) + "\n");
    // Alone on its line, as the command for Terminal is, so that it can be copied whole.
    if (!advice.lineToAdd.empty())
        write(shownText(advice.lineToAdd) + "\n");
}

void StandardOutputView::write(const std::string& text) {
    if (!platform::writeAll(STDOUT_FILENO, text))
        stopRun();
}
