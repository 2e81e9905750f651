// The running step's latest output, as a terminal shows it, handed to the view (RunView's
// stepProgress) on a thread of its own: the thread that reads a command's output only appends
// to a small tail, so neither rendering nor a view that waits for its main thread ever slows
// the reading. The view hears at most one line a tenth of a second, the latest one, also once
// the command has gone quiet, and nothing once the publisher is gone.
#pragma once

#include "app/run_view.h"
#include "shell/output_tail.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

class StepProgress {
  public:
    // How much of the latest output is rendered: the last line of a progress display is
    // within it, and rendering it costs next to nothing.
    static constexpr std::size_t kTail = 4 * 1024;

    // Starts publishing for step `index` of the run.
    StepProgress(RunView& view, std::size_t index);
    // Stops publishing and waits until the view has taken its last line: the step's end
    // always comes after its progress.
    ~StepProgress();
    StepProgress(const StepProgress&) = delete;
    StepProgress& operator=(const StepProgress&) = delete;

    // A new command of the step begins: its output is read on its own, and the line shown
    // stays until it prints one.
    void commandStarted();
    // The bytes as the command wrote them; returns at once.
    void add(std::string_view bytes);

  private:
    void publish();
    // The last line that the tail shows, as shown text; empty when it shows none yet.
    static std::string lineOf(std::string_view tail);

    RunView& view_;
    const std::size_t index_;
    std::mutex lock_;
    std::condition_variable changed_;
    // Guarded by lock_: the latest output of the running command.
    OutputTail tail_{kTail};
    bool fresh_ = false;
    bool stopping_ = false;
    std::thread publisher_;
};
