// The values fixed when the program is built: where the tool's install script comes from,
// the digest it must have, the command line that installs it, the command a user runs by
// hand after a failed step, the page a new installer comes from, and the companion app. Also
// how the install line's output tells of a script that is not the expected one.
#pragma once

#include "install_settings_values.h"

#include <optional>
#include <string>
#include <string_view>

// Downloads the script into a fresh private temporary file, checks its SHA-256 digest and
// only then runs it with sh; exits with the script's status, or non-zero having run nothing,
// its last line then curl's reason or both digests (see scriptMismatchIn). The file is gone
// afterwards. A download
// that connects to nothing, or then receives under a byte a second, for 60 seconds gives up.
// With tellsWebPage, a script that is not the expected one is also said to be a web page when
// it begins like one; the line shown for Terminal leaves that out, to stay short to read.
std::string makeInstallLine(std::string_view scriptURL, std::string_view scriptDigest,
                            bool tellsWebPage = false);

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

// The host part of an https:// address, without its port: what a user knows a server by.
std::string hostOf(std::string_view address);

inline const std::string installScriptURL = TOVIK_INSTALL_SCRIPT_URL_VALUE;
inline const std::string installScriptDigest = TOVIK_INSTALL_SCRIPT_DIGEST_VALUE;
inline const std::string storeApp = TOVIK_STORE_APP_VALUE;
// Empty when none was built in.
inline const std::string downloadPage = TOVIK_DOWNLOAD_PAGE_VALUE;
inline const std::string installLine = makeInstallLine(installScriptURL, installScriptDigest);
// What the first step runs: the install line, telling a web page apart.
inline const std::string installStepLine =
    makeInstallLine(installScriptURL, installScriptDigest, true);
inline const std::string terminalCommand = makeTerminalCommand(installLine);
