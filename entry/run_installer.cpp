#include "entry/run_installer.h"

#include "app/exit_status.h"
#include "app/standard_output_view.h"
#include "app/stop_run.h"
#include "entry/arguments.h"
#include "entry/built_in_settings.h"
#include "entry/flags.h"
#include "platform/instance_lock.h"
#include "platform/output.h"
#include "platform/process.h"
#include "platform/program.h"
#include "platform/system_proxy.h"
#include "setup/download_failure.h"
#include "setup/proxy_variables.h"
#include "window/display_check.h"
#include "window/window_front_end.h"

#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

namespace {

// How long a later copy waits for the running one to open its window and listen.
constexpr int kListenPatienceMs = 20000;

void say(const std::string& line) {
    platform::writeAll(STDERR_FILENO, line);
}

// The line for standard error when the display cannot be used and the quit flag is off.
std::string unusableDisplayLine(const std::string& problem) {
    return std::string(platform::programName) + ": " + problem +
           "; to install without a window, run it with " + flags::quit + "=1\n";
}

// The toolkit failed to start although the display check passed: the same line as for a
// display that cannot be used, instead of the toolkit's abort.
void cannotStartToolkit(const std::string& problem) {
    say(unusableDisplayLine(problem));
    platform::endProcessAtOnce(exit_status::notStarted);
}

// One copy at a time: a later copy changes nothing. When it may hand over, it brings the
// running copy's window to the front instead; otherwise it says who runs. The status to end
// with, or nothing when this copy is the only one.
std::optional<int> becomeTheOnlyCopy(bool showsWindow, bool mayHandOver) {
    const platform::InstanceLock lock = platform::takeInstanceLock(showsWindow);
    if (lock.state != platform::InstanceLock::State::heldElsewhere)
        return std::nullopt;
    if (mayHandOver && lock.holderShowsWindow &&
        platform::askToBringWindowToFront(platform::frontRequestPath(), lock.holder,
                                          kListenPatienceMs))
        return exit_status::allDone;
    say(std::string(platform::programName) + ": a copy is already running" +
        (lock.holder > 0 ? " (process " + std::to_string(lock.holder) + ")" : std::string()) +
        "\n");
    return exit_status::alreadyRunning;
}

int runWithoutWindow(StepRunner::StepSource stepSource, const InstallSettings& settings) {
    // A reader that goes away (`| head -1`) stops the run at once, as stopping it by hand
    // would: while a command runs through the watch, else through the failed write.
    platform::ignoreBrokenPipes();
    const platform::ReaderWatch watch(STDOUT_FILENO, [] { stopRun(); });
    StandardOutputView view;
    return exit_status::ofRun(StepRunner(view, std::move(stepSource), settings).run());
}

int runInWindow(const std::string& qtPlatform, bool closesWhenRunEnds,
                StepRunner::StepSource stepSource, const InstallSettings& settings) {
    ui::WindowFrontEnd frontEnd(qtPlatform, cannotStartToolkit);
    // Gone before the window: it waits for its worker, which is done with the run by then.
    StepRunner runner(frontEnd.view(), std::move(stepSource), settings);
    runner.start();
    return frontEnd.run(closesWhenRunEnds, stopRun);
}

bool isSet(std::string_view name) {
    return !platform::environmentValue(std::string(name).c_str()).value_or("").empty();
}

// A Mac app started from Finder gets no proxy variables, and curl does not read the system's
// settings: their HTTPS proxy goes to the commands the steps run, unless the user names one.
// Before any thread starts, as the environment is changed.
SystemProxyUse handOverSystemProxy() {
    for (std::string_view name : download_report::proxyVariables)
        if (isSet(name))
            return {};
    const ProxyVariables variables = proxyVariablesFrom(platform::systemProxySettings());
    SystemProxyUse use{.automaticLeftOut = variables.automatic};
    if (variables.httpsProxy.empty() ||
        !platform::setEnvironmentValue(download_report::proxyVariables[0], variables.httpsProxy))
        return use;
    use.handedOver = true;
    const bool exceptionsSet = std::any_of(std::begin(download_report::noProxyVariables),
                                           std::end(download_report::noProxyVariables), isSet);
    if (!variables.noProxy.empty() && !exceptionsSet)
        platform::setEnvironmentValue(download_report::noProxyVariables[0], variables.noProxy);
    return use;
}

// What a run starts from, read once: the values built in, the flags the program was started
// with, and the system's proxy, handed to the steps' commands.
InstallSettings readSettings() {
    InstallSettings settings = settingsAtStart();
    settings.systemProxy = handOverSystemProxy();
    return settings;
}

} // namespace

int runInstaller(int argc, char** argv, StepRunner::StepSource stepSource) {
    if (const std::optional<int> answered = arguments::answer(argc, argv))
        return *answered;
    // SIGINT, SIGTERM and SIGHUP stop the run, before any step can start a command that a stop
    // must end.
    platform::onStopSignals(stopRun);
    const InstallSettings settings = readSettings();
    if (!stepSource)
        stepSource = [settings] { return steps(settings); };
    const ui::DisplayCheck display = ui::checkDisplay();
    const bool withWindow = display.outcome == ui::DisplayCheck::Outcome::usable;
    const bool quit = platform::environmentFlag(flags::quit);
    if (!withWindow && !quit) {
        say(unusableDisplayLine(display.outcome == ui::DisplayCheck::Outcome::none
                                    ? "no display to show the window on"
                                    : display.problem));
        return exit_status::notStarted;
    }
    // Under the quit flag a script waits for this copy's own status: no hand-over to another.
    if (const std::optional<int> other = becomeTheOnlyCopy(withWindow, withWindow && !quit))
        return *other;
    if (!withWindow)
        return runWithoutWindow(std::move(stepSource), settings);
    return runInWindow(display.platform, quit, std::move(stepSource), settings);
}
