#include "setup/install_settings.h"

#include "setup/contract.h"
#include "shell/quote.h"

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

// The lines of the output, blank ones and line ends left out, last first.
std::vector<std::string_view> lastLines(std::string_view output, std::size_t count) {
    std::vector<std::string_view> lines;
    std::size_t end = output.size();
    while (end > 0 && lines.size() < count) {
        const std::size_t feed = output.rfind('\n', end - 1);
        const std::size_t start = feed == std::string_view::npos ? 0 : feed + 1;
        std::string_view line = output.substr(start, end - start);
        if (line.find_first_not_of(" \t\r") != std::string_view::npos)
            lines.push_back(line.substr(0, line.find_last_not_of(" \t\r") + 1));
        if (feed == std::string_view::npos)
            break;
        end = feed;
    }
    return lines;
}

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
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

} // namespace

// A person reads this line before pasting it into Terminal, so each step stands out in order:
// a private temporary file, removed however the line ends; the download; the digest check;
// the run. It is one subshell, so its status is the install's and "exit" leaves only it.
// curl stays silent but for its own one-line reason on failure (with -S it would end a
// certificate failure with paragraphs of advice); it gives up on a server that takes 60
// seconds to connect to or then sends under a byte a second for 60 seconds, rather than
// hanging for ever. shasum is on macOS and in Debian's standard installation; it prints
// lower case. The digests are compared unquoted: both are hex digits, and without a digest
// from shasum the test fails, so nothing runs. When they differ, both are said, and, when
// asked, whether what came begins like a web page (its first line holding more than blanks
// starts with "<"), as a network's sign-in page does: no script starts so.
std::string makeInstallLine(std::string_view scriptURL, std::string_view scriptDigest,
                            bool tellsWebPage) {
    const std::string webPageCheck =
        tellsWebPage ? "awk '/[^ \\t\\r]/{h=/^[ \\t\\r]*</;exit}END{exit !h}' \"$f\" && echo '" +
                           std::string(kWebPageSaid) + "'; "
                     : "";
    return "(f=$(mktemp); trap 'rm -f \"$f\"' EXIT; "
           "curl -fsLo \"$f\" --connect-timeout 60 -y60 -Y1 -w '%{errormsg}\\n' " +
           shellQuote(scriptURL) +
           " || exit; "
           "set -- " +
           shellQuote(lowerCase(scriptDigest)) +
           " $(shasum -a 256 <\"$f\"); "
           "[ $1 = $2 ] || { echo \"" +
           std::string(kDigestSaid) + "$2" + std::string(kDigestNot) + "$1\"; " + webPageCheck +
           "exit 1; }; "
           "sh \"$f\")";
}

std::optional<ScriptMismatch> scriptMismatchIn(std::string_view output) {
    std::vector<std::string_view> lines = lastLines(output, 2);
    ScriptMismatch mismatch;
    if (!lines.empty() && lines.front() == kWebPageSaid) {
        mismatch.webPage = true;
        lines.erase(lines.begin());
    } else if (lines.size() > 1) {
        lines.pop_back();
    }
    if (lines.size() != 1 || !lines.front().starts_with(kDigestSaid))
        return std::nullopt;
    std::string_view digests = lines.front().substr(kDigestSaid.size());
    const std::size_t separator = digests.find(kDigestNot);
    if (separator == std::string_view::npos)
        return std::nullopt;
    mismatch.got = digests.substr(0, separator);
    mismatch.expected = digests.substr(separator + kDigestNot.size());
    if (!isDigest(mismatch.got) || !isDigest(mismatch.expected))
        return std::nullopt;
    return mismatch;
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
