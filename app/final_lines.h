// The texts that end a run, in the window and on a terminal.
#pragma once

#include "app/run_view.h"

#include <string>

namespace final_lines {

// After every step succeeded, in the window; each system's own (final_lines_mac.cpp,
// final_lines_linux.cpp).
extern const char* const windowDone;
// The command for Terminal follows it, on a line of its own.
inline constexpr const char* windowNotFinished = "Not finished. In Terminal:";

// After an install script that is not the one this installer was made for, in the window and
// on a terminal alike. The download page follows the first.
inline constexpr const char* newInstallerFrom = "Not finished. Get a new installer from ";
inline constexpr const char* newInstallerWhereFrom =
    "Not finished. Get a new installer where you got this one.";
// After a network that answered with a web page of its own instead of the script.
inline constexpr const char* networkFirst =
    "Not finished. Once the network lets the script through, try again.";
inline constexpr const char* laterAgain = "Not finished. Try again in a few minutes.";
// After a download that failed on the way: what to check first. The command for Terminal may
// follow, introduced by the line below.
inline constexpr const char* checkConnectionFirst =
    "Not finished. Check that this computer is online, then try again.";
inline constexpr const char* checkProxyFirst =
    "Not finished. Check the proxy settings, then try again.";
inline constexpr const char* checkCertificateFirst =
    "Not finished. Ask whoever runs this network whether it lets secure connections through "
    "unchanged, then try again.";
inline constexpr const char* checkClockFirst =
    "Not finished. Check that this computer's date and time are right, then try again.";
// A Terminal's shell may know a proxy that the installer's does not (set in ~/.zshrc, say).
inline constexpr const char* windowOrInTerminal = "Or, in a Terminal that knows the proxy:";
inline constexpr const char* terminalOrByHand = "Or, in a shell that knows the proxy, run:";

// On a terminal: the command stands alone on the next line, so that it can be copied whole.
inline constexpr const char* terminalDone = "Done.";
inline constexpr const char* terminalNotFinished = "Not finished. To finish by hand, run:";
// The log's path follows it.
inline constexpr const char* terminalLog = "Log: ";

// After a failure, the sentence that says what to do first, in the window and on a terminal
// alike; the command for Terminal, when the end has one, follows it. Empty where the command
// alone is the way on, and after a run that is all done.
inline std::string firstOfAll(const RunEnd& end) {
    if (end.allDone())
        return {};
    switch (*end.remedy) {
    case Remedy::newInstaller:
        return end.downloadPage.empty() ? newInstallerWhereFrom
                                        : newInstallerFrom + end.downloadPage;
    case Remedy::tryAgainOnceNetworkAllows:
        return networkFirst;
    case Remedy::tryAgainLater:
        return laterAgain;
    case Remedy::checkConnection:
        return checkConnectionFirst;
    case Remedy::checkProxy:
        return checkProxyFirst;
    case Remedy::checkCertificate:
        return checkCertificateFirst;
    case Remedy::checkClock:
        return checkClockFirst;
    case Remedy::terminalCommand:
        break;
    }
    return {};
}

// The line above the command for Terminal, when the end has one.
inline std::string aboveCommand(const RunEnd& end, const char* onItsOwn, const char* after) {
    const std::string first = firstOfAll(end);
    return first.empty() ? std::string(onItsOwn) : first + "\n" + after;
}

// After a whole run whose tool a new Terminal window would not find, under the Done line, in
// the window and on a terminal alike: where the tool is and what makes such a window find it.
// For zsh and bash the line to add follows it, on a line of its own.
inline std::string pathAdviceSentence(const PathAdvice& advice) {
    const std::string where =
        "tovik is in " + advice.toolFolder + ", where a new Terminal window does not look for it";
    if (advice.lineToAdd.empty())
        return where + ": add that folder to your shell's search path, then open a new window.";
    return where + ". Add this line to " + advice.startUpFile + ", then open a new window:";
}

} // namespace final_lines
