#include "setup/install_settings.h"

#include "shell/quote.h"

#include <cctype>

namespace {

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

} // namespace

// A person reads this line before pasting it into Terminal, so each step stands out in order:
// a private temporary file, removed however the line ends; the download; the digest check;
// the run. It is one subshell, so its status is the install's and "exit" leaves only it.
// curl stays silent but for its own one-line reason on failure (with -S it would end a
// certificate failure with paragraphs of advice). shasum is on macOS and in Debian's
// standard installation; it prints lower case. The digests are compared unquoted: both are
// hex digits, and without a digest from shasum the test fails, so nothing runs.
std::string makeInstallLine(std::string_view scriptURL, std::string_view scriptDigest) {
    return "(f=$(mktemp); trap 'rm -f \"$f\"' EXIT; "
           "curl -fsLo \"$f\" -w '%{errormsg}\\n' " +
           shellQuote(scriptURL) +
           " || exit; "
           "set -- " +
           shellQuote(lowerCase(scriptDigest)) +
           " $(shasum -a 256 <\"$f\"); "
           "[ $1 = $2 ] || { echo \"SHA-256 is $2, expected $1\"; exit 1; }; "
           "sh \"$f\")";
}
