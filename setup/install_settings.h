// The values fixed when the program is built: where the tool's install script comes from,
// the digest it must have, the command line that installs it, and the companion app.
#pragma once

#include "install_settings_values.h"

#include <string>
#include <string_view>

// Downloads the script into a fresh private temporary file, checks its SHA-256 digest and
// only then runs it with sh; exits with the script's status, or non-zero having run nothing,
// its last line then curl's reason or both digests. The file is gone afterwards.
std::string makeInstallLine(std::string_view scriptURL, std::string_view scriptDigest);

inline const std::string installScriptURL = TOVIK_INSTALL_SCRIPT_URL_VALUE;
inline const std::string installScriptDigest = TOVIK_INSTALL_SCRIPT_DIGEST_VALUE;
inline const std::string storeApp = TOVIK_STORE_APP_VALUE;
inline const std::string installLine = makeInstallLine(installScriptURL, installScriptDigest);
