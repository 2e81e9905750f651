// What the step runner needs of whatever shows its lines: a window, or standard output when
// there is no display. Plain C++: the runner knows nothing of the toolkit behind it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Semantic colours, resolved by the view against its light or dark palette.
enum class LineColor { label, secondaryLabel, systemRed };

// How a run ended: what the view needs for its final line and the ways on from there.
struct RunEnd {
    bool allDone = false;
    // After a failure: the command that finishes the job by hand in Terminal.
    std::string terminalCommand;
    // After a failure that the command for Terminal cannot mend: the final line in its place.
    std::string notFinished;
    // With it, when there is a page to get a new installer from: opens that page with the
    // system's opener. Called on the main thread; returns at once. Empty otherwise.
    std::function<void()> openPage;
    // After a failure: the failed step's commands and their whole output (capped as the log
    // caps it), for whoever wants the details.
    std::string details;
    // Where the log of this run is; empty when none could be written.
    std::string logPath;
    // After a failure: runs the failed step and those after it again. Called on the main
    // thread; empty when there is nothing to try again.
    std::function<void()> tryAgain;
    // The process ends right after (TOVIK_INSTALL_QUIT): the final line, and no way on.
    bool endsProcess = false;
};

class InstallerView {
  public:
    using Line = std::size_t;

    virtual ~InstallerView() = default;

    // These belong on the main thread; a worker reaches them through runOnMain.

    // Appends a status line (12 points when small, else 14) and returns it.
    virtual Line addLine(const std::string& text, LineColor color, bool small) = 0;
    virtual void setLineText(Line line, const std::string& text) = 0;
    // A sign of life next to a line while its step runs.
    virtual void setBusy(Line line, bool busy) = 0;
    // Takes away this line and every line after it, the final line included (a step about
    // to be tried again).
    virtual void removeLinesFrom(Line first) = 0;
    // The run is over: shows the final line, then, unless the process is about to end,
    // offers Close, and after a failure a way to copy the command for Terminal.
    virtual void endRun(const RunEnd& end) = 0;

    // Runs the job on the main thread and returns once it has run.
    virtual void runOnMain(const std::function<void()>& job) = 0;
    // Ends the process at once, from any thread, with the status.
    [[noreturn]] virtual void endProcess(int status) = 0;
};
