#include "app/installer.h"

#include "app/exit_status.h"
#include "platform/environment.h"
#include "setup/contract.h"
#include "setup/flags.h"
#include "setup/install_settings.h"

namespace {

// Each mark is one character and two spaces.
constexpr const char* kRunningMark = "\u2026  ";
constexpr const char* kDoneMark = "\u2713  ";
constexpr const char* kFailedMark = "\u2717  ";

std::string terminalCommand() {
    return installLine + " && " + std::string(contract::agentUp);
}

} // namespace

Installer::Installer(InstallerView& view, StepSource stepSource)
    : view_(view), stepSource_(std::move(stepSource)) {}

InstallerView::Line Installer::line(const std::string& text, LineColor color, bool small) {
    InstallerView::Line added = 0;
    view_.runOnMain([&] { added = view_.addLine(text, color, small); });
    return added;
}

void Installer::work() {
    const std::vector<Step> list = stepSource_();
    bool allDone = true;
    for (const Step& step : list) {
        InstallerView::Line progress = 0;
        view_.runOnMain([&] {
            progress = view_.addLine(kRunningMark + step.title, LineColor::label, false);
            view_.setBusy(progress, true);
        });
        // A step without an action cannot have done its job.
        const StepOutcome outcome = step.run ? (*step.run)() : StepOutcome{};
        view_.runOnMain([&] {
            view_.setBusy(progress, false);
            view_.setLineText(progress, (outcome.ok ? kDoneMark : kFailedMark) + step.title);
        });
        line(outcome.note, outcome.ok ? LineColor::secondaryLabel : LineColor::systemRed, true);
        if (!outcome.ok) {
            allDone = false;
            break;
        }
    }
    const bool quit = platform::environmentFlag(flags::quit);
    RunEnd end;
    end.allDone = allDone;
    end.terminalCommand = allDone ? std::string() : terminalCommand();
    end.endsProcess = quit;
    view_.runOnMain([&] { view_.endRun(end); });
    if (quit)
        view_.endProcess(allDone ? exit_status::allDone : exit_status::notFinished);
}
