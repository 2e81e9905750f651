#include "setup/steps.h"

#include "platform/files.h"
#include "setup/contract.h"
#include "setup/download_failure.h"
#include "setup/install_settings.h"
#include "setup/locator.h"
#include "setup/new_terminal.h"
#include "setup/notes.h"
#include "setup/opener.h"
#include "setup/pair_file.h"
#include "shell/shell.h"
#include "text/shown_text.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace {

using ToolPath = std::shared_ptr<std::string>;

std::string toolCommand(const ToolPath& toolPath, std::string_view words) {
    return shellQuote(*toolPath) + " " + std::string(words);
}

Remedy remedyFor(DownloadTrouble trouble) {
    switch (trouble) {
    case DownloadTrouble::hostNotFound:
    case DownloadTrouble::noAnswer:
    case DownloadTrouble::connectionBroken:
        return Remedy::checkConnection;
    case DownloadTrouble::proxyNotFound:
    case DownloadTrouble::proxyRefused:
    case DownloadTrouble::proxyWantsSignIn:
        return Remedy::checkProxy;
    case DownloadTrouble::certificateUntrusted:
    case DownloadTrouble::certificateForAnotherName:
    case DownloadTrouble::secureConnectionFailed:
        return Remedy::checkCertificate;
    case DownloadTrouble::certificateOutOfDate:
        return Remedy::checkClock;
    // The command would fetch the same missing address.
    case DownloadTrouble::noScriptThere:
        return Remedy::newInstaller;
    // A redirect away from https is what a network's sign-in page does; the command for
    // Terminal would meet the same.
    case DownloadTrouble::accessRefused:
    case DownloadTrouble::notHttps:
        return Remedy::tryAgainOnceNetworkAllows;
    case DownloadTrouble::serverTrouble:
        return Remedy::tryAgainLater;
    case DownloadTrouble::tooSlow:
    case DownloadTrouble::other:
        break;
    }
    return Remedy::terminalCommand;
}

// A path in a note goes through shownText: file names are bytes, a note is text, made so as
// command output is. Command lines keep the exact bytes.
StepOutcome getTool(const ToolPath& toolPath, const InstallSettings& settings, Effects& effects) {
    if (auto found = findTovik(effects, settings.freshInstall)) {
        *toolPath = *found;
        return {true, "already here: " + shownText(*found)};
    }
    ShellResult install = effects.shell(settings.installStepLine());
    if (!install.ok) {
        // The digests themselves stay in the output, for the log and the details.
        const std::string host = hostOf(settings.scriptURL);
        if (auto mismatch = scriptMismatchIn(install.out))
            return {false, notTheScriptNote(host, mismatch->webPage),
                    mismatch->webPage ? Remedy::tryAgainOnceNetworkAllows : Remedy::newInstaller};
        // What curl reported, a redirect away from https and a server too slow among it.
        if (auto failure = downloadFailureIn(install.out, host))
            return {false, downloadFailureNote(*failure, host, settings.systemProxy),
                    remedyFor(troubleOf(*failure))};
        // The line's own stops: no temporary folder, a body past any script's size.
        if (auto stop = downloadStopIn(install.out))
            return {false, downloadStopNote(*stop, host)};
        return {false, noteFrom(install)};
    }
    if (auto found = findTovik(effects, settings.freshInstall)) {
        *toolPath = *found;
        return {true, "installed: " + shownText(*found)};
    }
    std::string said = noteFrom(install);
    return {false, said.empty() ? "the install script ran, but tovik is still missing" : said};
}

// The tool is found without asking a new Terminal window's shell: whether that finds it is asked
// only once the run has done its job.
std::optional<PathAdvice> howANewTerminalReachesTheTool(const ToolPath& toolPath,
                                                        Effects& effects) {
    return pathAdviceFor(*toolPath, effects);
}

StepOutcome startAgent(const ToolPath& toolPath, Effects& effects) {
    ShellResult up = effects.shell(toolCommand(toolPath, contract::agentUpAtLogin));
    if (up.ok)
        return {true, "running"};
    return {false, noteFrom(up)};
}

StepOutcome enableHooks(const ToolPath& toolPath, Effects& effects) {
    ShellResult track = effects.shell(toolCommand(toolPath, contract::agentTrackEnable));
    if (track.ok)
        return {true, "hooks are in"};
    // Hooks are a nicety: the run goes on without them.
    return {true, "skipped: " + noteFrom(track)};
}

std::string openLine(const std::string& pairFile, const std::string& storeApp) {
    std::string quotedFile = shellQuote(pairFile);
    return std::string(opener::withApp) + " " + shellQuote(storeApp) + " " + quotedFile + " || " +
           std::string(opener::withDefault) + " " + quotedFile;
}

// Names the folders looked in, unless that was ~/Desktop alone, as the words already say.
std::string noPairFileNote(Effects& effects, const std::vector<std::string>& folders) {
    std::string note = "tovik wrote no pair file to the Desktop";
    if (folders.size() == 1 && folders.front() == inHome(effects, contract::desktopFolder))
        return note;
    std::string looked;
    for (const std::string& folder : folders)
        looked += (looked.empty() ? "" : " and ") + shownText(folder);
    return note + " (looked in " + looked + ")";
}

// File times may be as coarse as a second or two (FAT, network shares), and a network share's
// clock may run a little apart from this one: a file the command writes may carry a time
// slightly before the moment it was asked for, or slightly after the moment it is looked for.
constexpr std::chrono::seconds kCoarseFileTimes{2};

StepOutcome pairApp(const ToolPath& toolPath, const std::string& storeApp, Effects& effects) {
    // Taken anew at every attempt, so a retry never opens what an earlier attempt wrote.
    const platform::Moment pairSince = effects.now() - kCoarseFileTimes;
    ShellResult pair = effects.shell(toolCommand(toolPath, contract::agentPairFile));
    if (!pair.ok)
        return {false, noteFrom(pair)};
    const std::vector<std::string> folders = effects.desktopFolders();
    const platform::Moment pairUntil = effects.now() + kCoarseFileTimes;
    auto pairFile = newestPairFileIn(effects, folders, pairSince, pairUntil);
    if (!pairFile) {
        std::string said = noteFrom(pair);
        return {false, said.empty() ? noPairFileNote(effects, folders) : said};
    }
    if (effects.shell(openLine(*pairFile, storeApp)).ok)
        return {true, "the Tovik app asks you to confirm"};
    return {false, "open " + shownText(*pairFile) + " with the Tovik app"};
}

} // namespace

std::vector<Step> steps(const InstallSettings& settings) {
    auto toolPath = std::make_shared<std::string>();

    std::vector<Step> list;
    list.push_back(Step{"Get the tovik command line", std::bind_front(getTool, toolPath, settings),
                        std::bind_front(howANewTerminalReachesTheTool, toolPath)});
    if (settings.onlyFirstStep)
        return list;
    list.push_back(Step{"Start tovik, now and at login", std::bind_front(startAgent, toolPath)});
    list.push_back(Step{"Feed the board from Claude Code", std::bind_front(enableHooks, toolPath)});
    list.push_back(
        Step{"Pair the Tovik app with it", std::bind_front(pairApp, toolPath, settings.storeApp)});
    return list;
}
