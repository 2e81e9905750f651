#include "setup/install_settings.h"

#include "setup/contract.h"
#include "shell/quote.h"

#include <cctype>

namespace {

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
// from shasum the test fails, so nothing runs.
std::string makeInstallLine(std::string_view scriptURL, std::string_view scriptDigest) {
    return "(f=$(mktemp); trap 'rm -f \"$f\"' EXIT; "
           "curl -fsLo \"$f\" --connect-timeout 60 -y60 -Y1 -w '%{errormsg}\\n' " +
           shellQuote(scriptURL) +
           " || exit; "
           "set -- " +
           shellQuote(lowerCase(scriptDigest)) +
           " $(shasum -a 256 <\"$f\"); "
           "[ $1 = $2 ] || { echo \"SHA-256 is $2, not $1\"; exit 1; }; "
           "sh \"$f\")";
}

// Right after an install the tool's folder is seldom on the search path yet; appended for
// this one command, a tool found earlier on the path still wins.
std::string makeTerminalCommand(const std::string& installLine) {
    return installLine + " && PATH=$PATH:" + homeInstallFolders() + " " +
           std::string(contract::agentUp);
}
