// What the step runner needs of whatever shows its lines: a window, or standard output when
// there is no display. Plain C++: the runner knows nothing of the toolkit behind it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Semantic colours, resolved by the view against its light or dark palette.
enum class LineColor { label, secondaryLabel, systemRed };

class InstallerView {
  public:
    using Line = std::size_t;

    virtual ~InstallerView() = default;

    // These four belong on the main thread; a worker reaches them through runOnMain.

    // Appends a status line (12 points when small, else 14) and returns it.
    virtual Line addLine(const std::string& text, LineColor color, bool small) = 0;
    virtual void setLineText(Line line, const std::string& text) = 0;
    // A sign of life next to a line while its step runs.
    virtual void setBusy(Line line, bool busy) = 0;
    // The run is over and the process keeps going: offers Close, and after a failure a way
    // to copy the command for Terminal (empty: nothing to copy).
    virtual void endRun(const std::string& terminalCommand) = 0;

    // Runs the job on the main thread and returns once it has run.
    virtual void runOnMain(const std::function<void()>& job) = 0;
    // Ends the process at once, from any thread, with the status.
    [[noreturn]] virtual void endProcess(int status) = 0;
};
