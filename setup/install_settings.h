// The values fixed when the program is built: where the tool's install script comes from,
// the digest it must have, the command line that installs it, the command a user runs by
// hand after a failed step, and the companion app.
#pragma once

#include "install_settings_values.h"

#include <string>
#include <string_view>

// Downloads the script into a fresh private temporary file, checks its SHA-256 digest and
// only then runs it with sh; exits with the script's status, or non-zero having run nothing,
// its last line then curl's reason or both digests. The file is gone afterwards. A download
// that connects to nothing, or then receives under a byte a second, for 60 seconds gives up.
std::string makeInstallLine(std::string_view scriptURL, std::string_view scriptDigest);

// The install line, then, once it succeeded, the tool's agent started: also in a new
// Terminal whose search path does not yet hold the tool's home install folders.
std::string makeTerminalCommand(const std::string& installLine);

inline const std::string installScriptURL = TOVIK_INSTALL_SCRIPT_URL_VALUE;
inline const std::string installScriptDigest = TOVIK_INSTALL_SCRIPT_DIGEST_VALUE;
inline const std::string storeApp = TOVIK_STORE_APP_VALUE;
inline const std::string installLine = makeInstallLine(installScriptURL, installScriptDigest);
inline const std::string terminalCommand = makeTerminalCommand(installLine);
