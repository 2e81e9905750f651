#include "setup/install_settings.h"

#include "shell/quote.h"

#include <cctype>

namespace {

// Run by sh with the address as $1 and the expected digest as $2, so neither value is ever
// read as shell text, and the temporary file's path only ever stands quoted. Of curl's error
// text only the first line is kept: the last line becomes the step's note, and after a
// certificate failure curl ends with generic advice. sha256sum is on Debian, shasum on macOS.
constexpr std::string_view fetchCheckRun =
    "f=$(mktemp) || exit; "
    "if e=$(curl -fsSL -o \"$f\" \"$1\" 2>&1); then "
    "d=$(sha256sum <\"$f\" 2>/dev/null || shasum -a 256 <\"$f\"); d=${d%% *}; "
    "if [ \"$d\" = \"$2\" ]; then sh \"$f\"; "
    "else echo \"install script SHA-256 mismatch: expected $2, got $d\" >&2; false; fi; "
    "else printf \"%s\\n\" \"$e\" | head -n 1 >&2; false; fi; "
    "s=$?; rm -f \"$f\"; exit $s";

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

} // namespace

std::string makeInstallLine(std::string_view scriptURL, std::string_view scriptDigest) {
    // The digest programs print lower case.
    return "sh -c " + shellQuote(fetchCheckRun) + " sh " + shellQuote(scriptURL) + " " +
           shellQuote(lowerCase(scriptDigest));
}
