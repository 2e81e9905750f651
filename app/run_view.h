// What the step runner tells whoever shows a run (the window, or standard output when there is
// no display), in the job's own words: a step started, where a running step is at, a step
// ended, the run ended, a failed step is tried again. How each is shown (marks, colours, a clock,
// the thread it is drawn on) is the view's own business. Plain C++: the runner knows nothing of the
// toolkit behind it.
#pragma once

#include "setup/path_advice.h"
#include "setup/remedy.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

// How a run ended, and what the user can do from there.
struct RunEnd {
    // Nothing when every step succeeded; otherwise what mends the failed step.
    std::optional<Remedy> remedy;
    // The command that finishes the job in Terminal, where it may mend the failure
    // (commandMayMend); empty otherwise.
    std::string terminalCommand;
    // After a failure a new installer mends: the page it comes from; empty when there is none.
    std::string downloadPage;
    // With a download page: opens it with the system's opener. Called on the main thread;
    // returns at once.
    std::function<void()> openDownloadPage;
    // After a failure: the failed step's commands and their whole output (capped as the log
    // caps it), for whoever wants the details.
    std::string details;
    // Where the log of this run is; empty when none could be written.
    std::string logPath;
    // After a failure: runs the failed step and those after it again. Called on the main
    // thread, once; returns at once.
    std::function<void()> tryAgain;
    // allDone: when a new Terminal window would not find the tool, where it is and what makes
    // such a window find it.
    std::optional<PathAdvice> pathAdvice;

    bool allDone() const { return !remedy; }
};

// Every call may come from any thread, one at a time and in the run's order; each returns once
// the view has taken what it was told (a view that draws on another thread hands it over).
class RunView {
  public:
    virtual ~RunView() = default;

    // Step `index` of the run's list has started.
    virtual void stepStarted(std::size_t index, const std::string& title) = 0;
    // Step `index`, still running, is at: `text`, the last line its commands have printed, as
    // shown text (text/shown_text.h), never empty. At most ten times a second, from a thread
    // of the runner's that nothing else waits for; never after the step's end.
    virtual void stepProgress(std::size_t index, const std::string& text) = 0;
    // The step that started last has ended, well or not, with a short note (maybe empty).
    virtual void stepEnded(std::size_t index, bool ok, const std::string& note) = 0;
    virtual void runEnded(const RunEnd& end) = 0;
    // The run starts again at step `index`, the failed one: what was shown of it and of the
    // end goes.
    virtual void retryingFrom(std::size_t index) = 0;
};
