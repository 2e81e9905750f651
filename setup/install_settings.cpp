#include "setup/install_settings.h"

#include "setup/contract.h"
#include "setup/download_failure.h"
#include "shell/shell.h"

#include <cctype>
#include <vector>

namespace {

// The install line's last words on a script that is not the expected one; scriptMismatchIn
// reads them back. They stand in single quotes in the line: none may hold one.
constexpr std::string_view kDigestSaid = "SHA-256 is ";
constexpr std::string_view kDigestNot = ", not ";
constexpr std::string_view kWebPageSaid = "What came is a web page, not a script.";
constexpr std::size_t kDigestLength = 64;

bool isDigest(std::string_view text) {
    return text.size() == kDigestLength &&
           text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// The digest's hex digits alone, in lower case as shasum prints them: hex digits may stand
// unquoted, or in double quotes, in a shell line.
std::string lowerHexDigitsOf(std::string_view text) {
    std::string digits;
    for (char c : text)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return digits;
}

// "~/.local/bin:~/.tovik/bin": a tilde after a colon in an assignment is the home in bash
// (3.2 included), zsh and sh alike, and stays one word whatever the home's path holds.
std::string homeInstallFolders() {
    std::string folders;
    for (std::string_view location : contract::homeLocations) {
        std::string_view folder = location.substr(0, location.rfind('/'));
        folders += (folders.empty() ? "~" : ":~") + std::string(folder);
    }
    return folders;
}

// The last words of an install line that stopped for a reason of its own; downloadStopIn reads
// them back. They stand in single quotes in the line: none may hold one.
constexpr std::string_view kNoFolderSaid = "No temporary folder could be made for the script.";
constexpr std::string_view kTooLargeSaid = "The download was stopped: it outgrew any script.";

// An echo of a line that needs no quoting inside single quotes, then a failed exit.
std::string sayAndFail(std::string_view said) {
    return "{ echo '" + std::string(said) + "'; exit 1; }";
}

// The private folder comes first, then its removal however the line ends: a signal's trap
// exits, so that the exit trap runs in every shell. A signal before the trap is set would
// leave an empty folder; a trap set earlier would remove whatever $d held before.
std::string privateFolder(InstallLineFor reader) {
    const std::string orFail = reader == InstallLineFor::step ? sayAndFail(kNoFolderSaid) : "exit";
    return "d=$(mktemp -d) || " + orFail +
           "; trap 'rm -rf \"$d\"' EXIT; trap 'exit 1' INT TERM HUP; ";
}

// curl's output goes through head, which ends the download at the first byte past the limit
// whether or not the server gave a length: curl's own size limit heeds only a given length
// before curl 8.4. curl gives up on a server that takes 60 seconds to connect to or then
// sends under 1 KiB a second for 60 seconds, and follows redirects to https:// alone. In
// Terminal it says why it failed, and the digest check after it fails too.
std::string curlLimits() {
    // Quoted, as zsh would take a word starting with "=" for a command's path.
    return "--proto '=https' --connect-timeout 60 -Y1024 -y60 ";
}

std::string intoScriptFile() {
    return " | head -c " + std::to_string(kMaxInstallScriptBytes + 1) + " >\"$d/s\"; ";
}

// What curl writes about each attempt, to a file of its own, as the line reads it back: the
// statuses that tell the failures apart, then curl's own reason (-S would end a certificate
// failure with paragraphs of advice).
std::string attemptReport() {
    return "-w '%{stderr}%{exitcode} %{response_code} %{http_connect} %{ssl_verify_result} "
           "%{time_appconnect} %{errormsg}\\n' ";
}

// For the step: each attempt starts the file afresh, and one that may pass is tried again
// after a pause of a second, then two, saying why, so that the running step shows it. The body cut
// short by a failed attempt is never joined to the next one's, as curl's own --retry would do with
// the file.
std::string stepDownload(std::string_view scriptURL) {
    const std::string attempts = std::to_string(download_report::maxAttempts);
    return "t=0; while t=$((t+1)); curl -fsL " + curlLimits() + attemptReport() +
           shellQuote(scriptURL) + " 2>\"$d/w\"" + intoScriptFile() +
           "read -r c h p v a m <\"$d/w\"; [ \"$c\" != 0 ] && [ $t -lt " + attempts +
           " ]; do case \"$c:$h:$p\" in " + transientPattern() +
           ") printf 'Trying the download again: %s\\n' \"$m\"; sleep $t ;; *) break ;; esac; "
           "done; ";
}

// Each set proxy variable, less any user name and password, and the .curlrc curl reads (the
// first of those it looks for) when it names a proxy.
std::string proxyReport() {
    std::string names;
    for (std::string_view name : download_report::proxyVariables)
        names += std::string(name) + " ";
    for (std::string_view name : download_report::noProxyVariables)
        names += std::string(name) + " ";
    return "for n in " + names +
           "; do eval \"x=\\${$n-}\"; [ -n \"$x\" ] && printf '; %s=%s' $n \"${x##*@}\"; done; "
           "for f in ${CURL_HOME:+\"$CURL_HOME/.curlrc\"} "
           "${XDG_CONFIG_HOME:+\"$XDG_CONFIG_HOME/.curlrc\"} "
           "\"$HOME/.curlrc\"; do [ -f \"$f\" ] || continue; "
           "grep -Eq '^[[:space:]]*(-x|(--)?proxy([[:space:]=:]|$))' \"$f\" && printf '; " +
           std::string(download_report::curlrc) + "=%s' \"$f\"; break; done; ";
}

// For the step: a body past the limit, then curl's failure, with its reason and the report
// that tells it apart (setup/download_failure.h). A body past the limit ends curl too, so it
// is told first.
std::string downloadChecks() {
    using namespace download_report;
    const auto field = [](std::string_view key, std::string_view variable) {
        return "; " + std::string(key) + "=" + std::string(variable);
    };
    return "[ $(wc -c <\"$d/s\") -le " + std::to_string(kMaxInstallScriptBytes) + " ] || " +
           sayAndFail(kTooLargeSaid) + "; [ \"$c\" = 0 ] || { printf '%s\\n' \"$m\"; printf '" +
           std::string(opening) + field(exitStatus, "%s") + field(httpStatus, "%s") +
           field(connectStatus, "%s") + field(verifyResult, "%s") + field(secureAfter, "%s") +
           field(attempts, "%s") + "' \"$c\" \"$h\" \"$p\" \"$v\" \"$a\" $t; " + proxyReport() +
           "echo; exit 1; }; ";
}

std::string download(std::string_view scriptURL, InstallLineFor reader) {
    if (reader == InstallLineFor::terminal)
        return "curl -fsSL " + curlLimits() + shellQuote(scriptURL) + intoScriptFile();
    return stepDownload(scriptURL);
}

// shasum is on macOS and in Debian's standard installation. For Terminal it checks the file
// against the digest itself and says OK or FAILED, which a person reads at a glance. For the
// step, which names both digests, it prints the file's in lower case; the digests are
// compared unquoted: both are hex digits, and without a digest from shasum the test fails, so
// nothing runs. When they differ, both are said, and whether what came begins like a web page
// (its first line holding more than blanks starts with "<"), as a network's sign-in page
// does: no script starts so.
std::string digestCheck(std::string_view scriptDigest, InstallLineFor reader) {
    const std::string digest = lowerHexDigitsOf(scriptDigest);
    if (reader == InstallLineFor::terminal)
        return "echo \"" + digest + "  $d/s\" | shasum -a 256 -c && ";
    const std::string webPageCheck =
        "awk '/[^ \\t\\r]/{h=/^[ \\t\\r]*</;exit}END{exit !h}' \"$d/s\" && echo '" +
        std::string(kWebPageSaid) + "'; ";
    return "set -- " + shellQuote(digest) +
           " $(shasum -a 256 <\"$d/s\"); "
           "[ $1 = $2 ] || { echo \"" +
           std::string(kDigestSaid) + "$2" + std::string(kDigestNot) + "$1\"; " + webPageCheck +
           "exit 1; }; ";
}

} // namespace

// A person reads the Terminal line before pasting it, so each step stands out in order: a
// private temporary folder, removed however the line ends; the download; the digest check;
// the run. It is one subshell, so its status is the install's and "exit" leaves only it. The
// step's line adds what only the step needs to tell its failures apart. The checked bytes are
// the bytes that run: the script lies in a folder that mktemp made for this user alone
// (0700). No other user can write into it, nor rename it where temporary folders live (/tmp
// has the sticky bit, macOS gives each user one of their own), so only this user's own
// programs could put other bytes under its name between the check and sh opening it.
std::string makeInstallLine(std::string_view scriptURL, std::string_view scriptDigest,
                            InstallLineFor reader) {
    return "(" + privateFolder(reader) + download(scriptURL, reader) +
           (reader == InstallLineFor::step ? downloadChecks() : "") +
           digestCheck(scriptDigest, reader) + "sh \"$d/s\")";
}

std::optional<ScriptMismatch> scriptMismatchIn(std::string_view output) {
    // Last first: the web page's line, when there is one, follows the digests'.
    const std::vector<std::string_view> lines = lastLines(output, 2);
    ScriptMismatch mismatch;
    mismatch.webPage = !lines.empty() && lines.front() == kWebPageSaid;
    const std::size_t digestLine = mismatch.webPage ? 1 : 0;
    if (lines.size() <= digestLine || !lines[digestLine].starts_with(kDigestSaid))
        return std::nullopt;
    std::string_view digests = lines[digestLine].substr(kDigestSaid.size());
    const std::size_t separator = digests.find(kDigestNot);
    if (separator == std::string_view::npos)
        return std::nullopt;
    mismatch.got = digests.substr(0, separator);
    mismatch.expected = digests.substr(separator + kDigestNot.size());
    if (!isDigest(mismatch.got) || !isDigest(mismatch.expected))
        return std::nullopt;
    return mismatch;
}

std::optional<DownloadStop> downloadStopIn(std::string_view output) {
    const std::vector<std::string_view> lines = lastLines(output, 1);
    if (lines.empty())
        return std::nullopt;
    const std::string_view last = lines.front();
    if (last == kNoFolderSaid)
        return DownloadStop::noTemporaryFolder;
    if (last == kTooLargeSaid)
        return DownloadStop::tooLarge;
    // The two that curl reports: no proxy bears on them.
    if (auto failure = downloadFailureIn(output, {})) {
        const DownloadTrouble trouble = troubleOf(*failure);
        if (trouble == DownloadTrouble::notHttps)
            return DownloadStop::notHttps;
        if (trouble == DownloadTrouble::tooSlow)
            return DownloadStop::tooSlow;
    }
    return std::nullopt;
}

std::string hostOf(std::string_view address) {
    constexpr std::string_view scheme = "https://";
    if (address.starts_with(scheme))
        address.remove_prefix(scheme.size());
    address = address.substr(0, address.find_first_of("/?#"));
    return std::string(address.substr(0, address.find(':')));
}

// Right after an install the tool's folder is seldom on the search path yet; appended for
// this one command, a tool found earlier on the path still wins.
std::string makeTerminalCommand(const std::string& installLine) {
    return installLine + " && PATH=$PATH:" + homeInstallFolders() + " " +
           std::string(contract::agentUp);
}
