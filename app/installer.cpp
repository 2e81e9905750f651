#include "app/installer.h"

#include "app/stop_run.h"
#include "platform/process.h"
#include "platform/work_priority.h"
#include "setup/opener.h"
#include "shell/shell.h"
#include "text/shown_text.h"

Installer::Installer(RunView& view, StepSource stepSource, std::string downloadPage)
    : view_(view), stepSource_(std::move(stepSource)), downloadPage_(std::move(downloadPage)) {}

// The worker uses the members, and destroying a std::thread that is still joinable would end the
// program, so both kinds of thread are joined first.
Installer::~Installer() {
    if (worker_.joinable())
        worker_.join();
    for (std::thread& opener : openers_)
        if (opener.joinable())
            opener.join();
}

bool Installer::run() {
    steps_ = stepSource_();
    return runFrom(0);
}

void Installer::start() {
    worker_ = platform::startThread([this] { run(); });
}

void Installer::tryAgainFrom(std::size_t first) {
    // The last run handed its end over as its last act.
    if (worker_.joinable())
        worker_.join();
    // The view hears of the retry before the new thread exists, so its old lines go before the
    // same index is reported as started.
    view_.retryingFrom(first);
    worker_ = platform::startThread([this, first] { runFrom(first); });
}

bool Installer::runFrom(std::size_t first) {
    // The user waits for each step; a class that could not be set leaves the default.
    platform::runAsUserInitiatedWork();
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
    recordRunEnd(end.allDone());
    end.logPath = recorder_.log.path();
    // After this the run belongs to whoever tries again: nothing here touches it.
    view_.runEnded(end);
    return end.allDone();
}

StepOutcome Installer::runStep(std::size_t index, const Step& step) {
    // A step without an action cannot have done its job.
    if (!step.run)
        return {};
    StepProgress progress(view_, index);
    recorder_.progress = &progress;
    StepOutcome outcome = step.run(effects_);
    recorder_.progress = nullptr;
    return outcome;
}

std::optional<PathAdvice> Installer::adviceOnceAllDone() {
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

namespace {

RunEnd::Outcome outcomeFor(Remedy remedy) {
    using Outcome = RunEnd::Outcome;
    switch (remedy) {
    case Remedy::terminalCommand:
        break;
    case Remedy::newInstaller:
        return Outcome::needsNewInstaller;
    case Remedy::tryAgainOnceNetworkAllows:
        return Outcome::needsNetwork;
    case Remedy::tryAgainLater:
        return Outcome::tryAgainLater;
    case Remedy::checkConnection:
        return Outcome::checkConnection;
    case Remedy::checkProxy:
        return Outcome::checkProxy;
    case Remedy::checkCertificate:
        return Outcome::checkCertificate;
    case Remedy::checkClock:
        return Outcome::checkClock;
    }
    return Outcome::finishInTerminal;
}

// Where a Terminal may fare better than the steps did; elsewhere the command would fail the
// same way.
bool offersCommand(RunEnd::Outcome outcome) {
    using Outcome = RunEnd::Outcome;
    return outcome == Outcome::finishInTerminal || outcome == Outcome::checkConnection ||
           outcome == Outcome::checkProxy || outcome == Outcome::checkCertificate;
}

} // namespace

RunEnd Installer::failedEnd(std::size_t failed, Remedy remedy) {
    RunEnd end;
    end.outcome = outcomeFor(remedy);
    if (offersCommand(end.outcome))
        end.terminalCommand = terminalCommand;
    if (end.outcome == RunEnd::Outcome::needsNewInstaller) {
        end.downloadPage = downloadPage_;
        if (!downloadPage_.empty())
            // The main thread never waits for the opener.
            end.openDownloadPage = [this] {
                openers_.push_back(
                    platform::startThread([page = downloadPage_] { opener::openAddress(page); }));
            };
    }
    // Nothing reads them again: the next step starts them afresh.
    end.details = std::move(recorder_.details);
    end.tryAgain = [this, failed] { tryAgainFrom(failed); };
    return end;
}

void Installer::Recorder::commandStarted(const std::string& commandLine) {
    cap = OutputCap();
    head.clear();
    log.commandStarted(commandLine);
    details += "$ " + shownText(commandLine) + "\n";
    if (progress != nullptr && showsProgress)
        progress->commandStarted();
}

void Installer::Recorder::commandOutput(std::string_view bytes) {
    const std::string_view kept = cap.add(bytes);
    log.commandOutput(kept);
    head.append(kept);
    if (progress != nullptr && showsProgress)
        progress->add(bytes);
}

void Installer::Recorder::commandEnded(const ShellResult& result) {
    const std::string rest = cap.rest();
    log.commandEnded(result, rest);
    // Where bytes were left out, the head and the tail are two pieces, each read on its own.
    if (cap.leftSomethingOut()) {
        details += shownText(head);
        details += shownText(rest);
    } else {
        details += shownText(head, rest);
    }
    if (!details.ends_with('\n'))
        details += '\n';
    details += "(" + howItEnded(result) + ")\n";
}

ShellResult Installer::StepEffects::askShell(const std::string& commandLine) {
    recorder_.showsProgress = false;
    ShellResult result = Effects::askShell(commandLine);
    recorder_.showsProgress = true;
    return result;
}
