#include "app/run_installer.h"

#include "app/exit_status.h"
#include "app/standard_output_view.h"
#include "app/stop_run.h"
#include "platform/environment.h"
#include "platform/instance_lock.h"
#include "platform/output.h"
#include "platform/process.h"
#include "setup/flags.h"
#include "window/display_check.h"
#include "window/run_in_window.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// How long a later copy waits for the running one to open its window and answer.
constexpr int kKnockPatienceMs = 20000;

void say(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
}

// The window cannot be opened and the quit flag is off: say so, change nothing.
[[noreturn]] void refuseWithoutDisplay(const ui::DisplayCheck& display) {
    say(ui::unusableDisplayLine(display.outcome == ui::DisplayCheck::Outcome::none
                                    ? "no display to show the window on"
                                    : display.problem));
    platform::endProcess(exit_status::usageOrDisplay);
}

// One copy at a time: a later copy changes nothing. When it may hand over, it brings the
// running copy's window to the front instead; otherwise it says who runs.
void becomeTheOnlyCopy(bool showsWindow, bool mayHandOver) {
    const platform::InstanceLock lock = platform::takeInstanceLock(showsWindow);
    if (lock.state != platform::InstanceLock::State::heldElsewhere)
        return;
    if (mayHandOver && lock.holderShowsWindow &&
        platform::knockAtRunningCopy(platform::instanceSocketPath(), lock.holder, kKnockPatienceMs))
        platform::endProcess(exit_status::allDone);
    say("tovik-installer: a copy is already running" +
        (lock.holder > 0 ? " (process " + std::to_string(lock.holder) + ")" : std::string()) +
        "\n");
    platform::endProcess(exit_status::alreadyRunning);
}

[[noreturn]] void runWithoutWindow(Installer::StepSource stepSource) {
    // A reader that goes away (`| head -1`) stops the run at once, as stopping it by hand
    // would: while a command runs through the watch, else through the failed write.
    platform::ignoreBrokenPipes();
    platform::whenReaderGone(STDOUT_FILENO, [] { stopRun(); });
    StandardOutputView view;
    Installer(view, std::move(stepSource)).work();
    // work() ends the process under the quit flag; this is only a safeguard.
    platform::endProcess(exit_status::allDone);
}

} // namespace

void runInstaller(Installer::StepSource stepSource) {
    // Before any step can start a command that a stop must end.
    stopRunOnSignals();
    const ui::DisplayCheck display = ui::checkDisplay();
    const bool withWindow = display.outcome == ui::DisplayCheck::Outcome::usable;
    const bool quit = platform::environmentFlag(flags::quit);
    if (!withWindow && !quit)
        refuseWithoutDisplay(display);
    // Under the quit flag a script waits for this copy's own status: no hand-over to another.
    becomeTheOnlyCopy(withWindow, withWindow && !quit);
    if (!withWindow)
        runWithoutWindow(std::move(stepSource));
    ui::runInWindow(
        [stepSource = std::move(stepSource)](InstallerView& view) mutable {
            Installer(view, std::move(stepSource)).work();
        },
        stopRun, display.platform);
}
