/*
 * Drives the steps from one loop, entered at 0 by a first run and at the failed index by a later
 * try. The loop tells the view and the log of each step in a fixed order, while the step's
 * commands reach the same recorder through the effects object. From there a piece of output goes
 * capped to the log and the details, and uncapped to the live line. The steps, recorder and
 * effects have no lock: a later worker first joins the one before it, so they serve one thread at
 * a time.
 */
#include "app/step_runner.h"

#include "app/stop_run.h"
#include "platform/process.h"
#include "platform/work_priority.h"
#include "setup/opener.h"
#include "shell/shell.h"
#include "text/shown_text.h"

#include <memory>

StepRunner::StepRunner(RunView& view, StepSource stepSource, const InstallSettings& settings)
    : view_(view), stepSource_(std::move(stepSource)), terminalCommand_(settings.terminalCommand()),
      downloadPage_(settings.downloadPage) {}

StepRunner::~StepRunner() {
    if (worker_.joinable())
        worker_.join();
}

bool StepRunner::run() {
    steps_ = stepSource_();
    return runFrom(0);
}

void StepRunner::start() {
    worker_ = platform::startThread([this] { run(); });
}

void StepRunner::afterTheWorker(std::function<void()> job) {
    // Held through a shared pointer because a std::thread cannot be copied, and a lambda owning
    // one could not be either. It is not joinable when the run took place on the caller's own
    // thread, hence the check before the join.
    auto previous = std::make_shared<std::thread>(std::move(worker_));
    worker_ = platform::startThread([previous, job = std::move(job)] {
        if (previous->joinable())
            previous->join();
        job();
    });
}

void StepRunner::tryAgainFrom(std::size_t first) {
    view_.retryingFrom(first);
    afterTheWorker([this, first] { runFrom(first); });
}

void StepRunner::openDownloadPage() {
    afterTheWorker([this] {
        recorder_.log.stepStarted("Open the download page");
        effects_.shell(opener::openAddressLine(downloadPage_));
    });
}

bool StepRunner::runFrom(std::size_t first) {
    // The user waits for each step; a class that could not be set leaves the default.
    platform::runAsUserInitiatedWork();
    // Left as built, the end counts as all done, so an empty step list succeeds.
    RunEnd end;
    for (std::size_t index = first; index < steps_.size(); ++index) {
        const Step& step = steps_[index];
        view_.stepStarted(index, step.title);
        recorder_.log.stepStarted(step.title);
        recorder_.details.clear();
        const StepOutcome outcome = runStep(index, step);
        recorder_.log.stepEnded(outcome);
        view_.stepEnded(index, outcome.ok, outcome.note);
        if (!outcome.ok) {
            end = failedEnd(index, outcome.remedy);
            break;
        }
    }
    if (end.allDone())
        end.pathAdvice = adviceOnceAllDone();
    recorder_.log.runEnded(end.allDone());
    // Recorded before the view hears of the end, so that a stop coming from then on exits with
    // this run's status.
    recordRunEnd(end.allDone());
    end.logPath = recorder_.log.path();
    // After this the run belongs to whoever tries again: nothing here touches it.
    view_.runEnded(end);
    return end.allDone();
}

StepOutcome StepRunner::runStep(std::size_t index, const Step& step) {
    // A step without an action cannot have done its job.
    if (!step.run)
        return {};
    StepProgress progress(view_, index);
    recorder_.progress = &progress;
    StepOutcome outcome = step.run(effects_);
    // Cleared while the object still lives, since the commands of onceAllDone come later and would
    // reach a destroyed one. Its destructor then runs on return, before stepEnded is called.
    recorder_.progress = nullptr;
    return outcome;
}

std::optional<PathAdvice> StepRunner::adviceOnceAllDone() {
    for (const Step& step : steps_) {
        if (!step.onceAllDone)
            continue;
        // Its commands stand apart from those of the last step in the log.
        recorder_.log.stepStarted(step.title + ", once every step is done");
        if (std::optional<PathAdvice> advice = step.onceAllDone(effects_))
            return advice;
    }
    return std::nullopt;
}

RunEnd StepRunner::failedEnd(std::size_t failed, Remedy remedy) {
    RunEnd end;
    end.remedy = remedy;
    if (commandMayMend(remedy))
        end.terminalCommand = terminalCommand_;
    if (remedy == Remedy::newInstaller) {
        end.downloadPage = downloadPage_;
        if (!downloadPage_.empty())
            end.openDownloadPage = [this] { openDownloadPage(); };
    }
    // Nothing reads them again: the next step starts them afresh.
    end.details = std::move(recorder_.details);
    // With three steps and the second failed, the index is 1: trying again runs 1 and 2 and leaves
    // 0 alone. The callback holds the runner's address, so the runner must outlive it.
    end.tryAgain = [this, failed] { tryAgainFrom(failed); };
    return end;
}

void StepRunner::Recorder::commandStarted(const std::string& commandLine) {
    cap = OutputCap();
    head.clear();
    log.commandStarted(commandLine);
    details += "$ " + shownText(commandLine) + "\n";
    if (progress != nullptr && showsProgress)
        progress->commandStarted();
}

void StepRunner::Recorder::commandOutput(std::string_view bytes) {
    const std::string_view kept = cap.add(bytes);
    log.commandOutput(kept);
    head.append(kept);
    // The live line gets the whole piece, not the kept part, so it still moves on once the cap's
    // head is full.
    if (progress != nullptr && showsProgress)
        progress->add(bytes);
}

void StepRunner::Recorder::commandEnded(const ShellResult& result) {
    const std::string rest = cap.rest();
    log.commandEnded(result, rest);
    // Where bytes were left out, the head and the tail are two pieces, each read on its own.
    if (cap.leftSomethingOut()) {
        details += shownText(head);
        details += shownText(rest);
    } else {
        details += shownText(head, rest);
    }
    // After a command without output the details already end in the line feed of its command line,
    // so none is added.
    if (!details.ends_with('\n'))
        details += '\n';
    details += "(" + howItEnded(result) + ")\n";
}

ShellResult StepRunner::StepEffects::shellWithAnswer(const std::string& commandLine) {
    recorder_.showsProgress = false;
    ShellResult result = Effects::shellWithAnswer(commandLine);
    recorder_.showsProgress = true;
    return result;
}
