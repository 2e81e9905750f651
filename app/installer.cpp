#include "app/installer.h"

#include "app/exit_status.h"
#include "app/final_lines.h"
#include "app/run_log.h"
#include "app/step_details.h"
#include "app/stop_run.h"
#include "platform/environment.h"
#include "platform/process.h"
#include "platform/work_priority.h"
#include "setup/flags.h"
#include "setup/install_settings.h"
#include "setup/opener.h"
#include "shell/command_observer.h"

#include <memory>

namespace {

// Each mark is one character and two spaces.
constexpr const char* kRunningMark = "\u2026  ";
constexpr const char* kDoneMark = "\u2713  ";
constexpr const char* kFailedMark = "\u2717  ";

// What lasts from a run to its tries again: the view, the steps with what they share, the
// log, and the commands of the step under way. Only one worker at a time uses it.
struct Run final : CommandObserver {
    Run(InstallerView& view, std::vector<Step> steps, std::string downloadPage)
        : view(view), steps(std::move(steps)), downloadPage(std::move(downloadPage)) {}

    void commandStarted(const std::string& commandLine) override {
        log.commandStarted(commandLine);
        details.commandStarted(commandLine);
    }
    void commandOutput(std::string_view bytes) override {
        log.commandOutput(bytes);
        details.commandOutput(bytes);
    }
    void commandEnded(const ShellResult& result) override {
        log.commandEnded(result);
        details.commandEnded(result);
    }

    InstallerView& view;
    const std::vector<Step> steps;
    const std::string downloadPage;
    RunLog log;
    StepDetails details;
};

// Runs one step, its lines kept up to date; the line that shows its progress.
InstallerView::Line runStep(Run& run, const Step& step, StepOutcome& outcome) {
    InstallerView& view = run.view;
    InstallerView::Line progress = 0;
    view.runOnMain([&] {
        progress = view.addLine(kRunningMark + step.title, LineColor::label, false);
        view.setBusy(progress, true);
    });
    run.log.stepStarted(step.title);
    run.details.clear();
    // A step without an action cannot have done its job.
    outcome = step.run ? (*step.run)() : StepOutcome{};
    run.log.stepEnded(outcome);
    view.runOnMain([&] {
        view.setBusy(progress, false);
        view.setLineText(progress, (outcome.ok ? kDoneMark : kFailedMark) + step.title);
        view.addLine(outcome.note, outcome.ok ? LineColor::secondaryLabel : LineColor::systemRed,
                     true);
    });
    return progress;
}

// The ways on after a failed step: the command for Terminal, or, where that would fail the same
// way, a new installer (from the download page when there is one) or the network first.
void offerRemedy(RunEnd& end, Remedy remedy, const std::string& downloadPage) {
    switch (remedy) {
    case Remedy::terminalCommand:
        end.terminalCommand = terminalCommand;
        return;
    case Remedy::newInstaller:
        if (downloadPage.empty()) {
            end.notFinished = final_lines::newInstallerWhereFrom;
            return;
        }
        end.notFinished = final_lines::newInstallerFrom + downloadPage;
        // The main thread never waits for the opener.
        end.openPage = [downloadPage] {
            platform::runInBackground([downloadPage] { opener::openAddress(downloadPage); });
        };
        return;
    case Remedy::network:
        end.notFinished = final_lines::networkFirst;
        return;
    }
}

void runFrom(const std::shared_ptr<Run>& run, std::size_t first) {
    // The user waits for each step; a class that could not be set leaves the default.
    platform::runAsUserInitiatedWork();
    CommandObserver* before = observeCommands(run.get());
    RunEnd end;
    end.allDone = true;
    for (std::size_t index = first; index < run->steps.size(); ++index) {
        StepOutcome outcome;
        const InstallerView::Line progress = runStep(*run, run->steps[index], outcome);
        if (outcome.ok)
            continue;
        end.allDone = false;
        offerRemedy(end, outcome.remedy, run->downloadPage);
        end.details = run->details.text();
        end.tryAgain = [run, index, progress] {
            run->view.removeLinesFrom(progress);
            platform::runInBackground([run, index] { runFrom(run, index); });
        };
        break;
    }
    observeCommands(before);
    run->log.runEnded(end.allDone);
    recordRunEnd(end.allDone);
    end.logPath = run->log.path();
    end.endsProcess = platform::environmentFlag(flags::quit);
    if (end.endsProcess) {
        end.tryAgain = nullptr;
        end.openPage = nullptr;
    }
    InstallerView& view = run->view;
    // After this hand-over the run belongs to whoever tries again: nothing here touches it.
    view.runOnMain([&] { view.endRun(end); });
    if (end.endsProcess)
        view.endProcess(end.allDone ? exit_status::allDone : exit_status::notFinished);
}

} // namespace

Installer::Installer(InstallerView& view, StepSource stepSource, std::string downloadPage)
    : view_(view), stepSource_(std::move(stepSource)), downloadPage_(std::move(downloadPage)) {}

void Installer::work() {
    runFrom(std::make_shared<Run>(view_, stepSource_(), downloadPage_), 0);
}
