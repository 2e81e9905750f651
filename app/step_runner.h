// The step runner: runs the setup steps in order, stopping at the first failure, tells its view
// what happens to each step and to the run, and logs every command they run. After a failure
// the run's end offers to try the failed step and those after it again.
#pragma once

#include "app/output_cap.h"
#include "app/run_log.h"
#include "app/run_view.h"
#include "app/step_progress.h"
#include "setup/effects.h"
#include "setup/install_settings.h"
#include "setup/steps.h"
#include "shell/shell.h"

#include <functional>
#include <string>
#include <thread>
#include <vector>

class StepRunner {
  public:
    // Where the list of steps comes from: the real setup steps, or a test's own. Asked by the
    // run, on its thread; trying again keeps the list it gave.
    using StepSource = std::function<std::vector<Step>()>;

    // The settings give the run's end its command for Terminal and, after a script that is not
    // the expected one, the page a new installer comes from, which it offers to open (none when
    // empty). Starts the log.
    StepRunner(RunView& view, StepSource stepSource, const InstallSettings& settings);
    // Waits for the worker thread, and so for an opener of the download page still under way.
    ~StepRunner();
    StepRunner(const StepRunner&) = delete;
    StepRunner& operator=(const StepRunner&) = delete;

    // Runs the steps on the calling thread and returns once the view has the run's end;
    // whether every step succeeded. Trying again runs on the runner's own worker thread.
    // Not on the thread a view draws on: the running step's line is handed to the view from
    // another thread, which that one would wait for.
    bool run();
    // Runs them on the runner's own worker thread; returns at once.
    void start();

  private:
    // Keeps what the commands of the step under way do, in the log and in its details, both
    // from the one capped copy of each command's output.
    struct Recorder final : CommandObserver {
        void commandStarted(const std::string& commandLine) override;
        void commandOutput(std::string_view bytes) override;
        void commandEnded(const ShellResult& result) override;

        RunLog log;
        OutputCap cap;
        // The step's commands, each with its output (capped as the log caps it) and how it
        // ended, as a terminal transcript would show them, for a failed step's RunEnd. Each
        // command's output is made shown text on its own (text/shown_text.h), so that a
        // sequence it leaves open cannot take the next command's lines with it.
        std::string details;
        // The running command's output as it came, up to the cap's head.
        std::string head;
        // The running step's latest output, while there is a step to show it for.
        StepProgress* progress = nullptr;
        // Off while the tool is looked up: what a shell's start-up files print is not the
        // step's output.
        bool showsProgress = true;
    };

    // The real effects, but for a look-up's output kept out of the running step's line.
    struct StepEffects final : Effects {
        explicit StepEffects(Recorder& recorder) : Effects(&recorder), recorder_(recorder) {}
        ShellResult shellWithAnswer(const std::string& commandLine) override;

      private:
        Recorder& recorder_;
    };

    bool runFrom(std::size_t first);
    // Main thread: once the worker is done with the last run, tries again from `first` on it.
    void tryAgainFrom(std::size_t first);
    // Main thread: opens the download page with the system's opener, on the worker, logged as
    // every command is.
    void openDownloadPage();
    // Main thread: runs the job on a new worker once the one before it is done with the last
    // run (which handed its end over as its last act) or page; returns at once. So the steps'
    // effects and their log serve one thread at a time, and the window never waits.
    void afterTheWorker(std::function<void()> job);
    // The step's action, its output shown as it comes while it runs.
    StepOutcome runStep(std::size_t index, const Step& step);
    RunEnd failedEnd(std::size_t failed, Remedy remedy);
    // What the steps have to tell once every one of them has succeeded.
    std::optional<PathAdvice> adviceOnceAllDone();

    RunView& view_;
    StepSource stepSource_;
    const std::string terminalCommand_;
    const std::string downloadPage_;
    // What the steps share lasts from a run to its tries again.
    std::vector<Step> steps_;
    Recorder recorder_;
    // The steps' way to the world, with the recorder following every command they run.
    StepEffects effects_{recorder_};
    // The last of a chain: each joins the one before it.
    std::thread worker_;
};
