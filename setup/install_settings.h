// What a run is set up with, read once by the program's entry and handed down: the values
// fixed when the program is built (where the tool's install script comes from, the digest it
// must have, the page a new installer comes from, the companion app), the flags it was
// started with and the system's proxy; from them the command line that installs the tool and
// the command a user runs by hand after a failed step. Also how the install line's output
// tells of a script that is not the expected one, or of a download it stopped.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Who the install line is for: a person, who reads it before pasting it into Terminal, or the
// first step, which makes its note from what the line printed.
enum class InstallLineFor { terminal, step };

// Downloads the script over HTTPS alone (redirects included) into a fresh private temporary
// folder, checks its SHA-256 digest and only then runs it with sh; exits with the script's
// status, or non-zero having run nothing. The folder is gone afterwards, also when the line
// is stopped by SIGINT, SIGTERM or SIGHUP. A download gives up on a server that takes 60
// seconds to connect to, that then sends under 1 KiB a second for 60 seconds, or that sends
// more than kMaxInstallScriptBytes. For the step, the last line tells why nothing ran: curl's
// reason, both digests and whether what came is a web page (see scriptMismatchIn), or a line
// that downloadStopIn tells apart.
std::string makeInstallLine(std::string_view scriptURL, std::string_view scriptDigest,
                            InstallLineFor reader = InstallLineFor::terminal);

// Far more than any install script needs; a body past it is no install script.
inline constexpr long kMaxInstallScriptBytes = 8L * 1024 * 1024;

// The install line, then, once it succeeded, the tool's agent started: also in a new
// Terminal whose search path does not yet hold the tool's home install folders.
std::string makeTerminalCommand(const std::string& installLine);

// What the install line printed last when the script it downloaded was not the one expected:
// both digests, and whether what came begins like a web page (a network's sign-in page, say).
struct ScriptMismatch {
    std::string got;
    std::string expected;
    bool webPage = false;
};
std::optional<ScriptMismatch> scriptMismatchIn(std::string_view output);

// Why the install line stopped before it ran anything, when it was not curl's usual failure
// or a script of another digest.
enum class DownloadStop {
    noTemporaryFolder,
    // More than kMaxInstallScriptBytes came.
    tooLarge,
    // Under 1 KiB a second for 60 seconds.
    tooSlow,
    // The server sent the download on to an address that is not https://.
    notHttps,
};
std::optional<DownloadStop> downloadStopIn(std::string_view output);

// The host part of an https:// address, without its port: what a user knows a server by.
std::string hostOf(std::string_view address);

// What the system's own proxy settings gave the commands, so that a failed download can say it.
struct SystemProxyUse {
    // The proxy in https_proxy came from the system's settings, not from the user's variables.
    bool handedOver = false;
    // The system chooses its proxy automatically (a PAC file or WPAD), which the commands
    // cannot follow.
    bool automaticLeftOut = false;
};

struct InstallSettings {
    std::string scriptURL;
    std::string scriptDigest;
    // The companion app's reverse-DNS id.
    std::string storeApp;
    // Where a new installer comes from; empty when none was built in.
    std::string downloadPage;
    // Only the first step runs.
    bool onlyFirstStep = false;
    // The tool counts as present only in the home's install locations.
    bool freshInstall = false;
    SystemProxyUse systemProxy;

    // What the first step runs: the install line, telling its failures apart.
    std::string installStepLine() const {
        return makeInstallLine(scriptURL, scriptDigest, InstallLineFor::step);
    }
    std::string terminalCommand() const {
        return makeTerminalCommand(makeInstallLine(scriptURL, scriptDigest));
    }
};
