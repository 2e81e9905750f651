// The values fixed when the program is built (cmake/InstallSettings.cmake) and the flags it is
// started with (setup/flags.h), as the settings a run starts from. The entry reads them here
// once; tests that hold the program to what it is built with read them here too.
#pragma once

#include "entry/flags.h"
#include "install_settings_values.h"
#include "platform/process.h"
#include "setup/install_settings.h"

inline InstallSettings builtInSettings() {
    InstallSettings settings;
    settings.scriptURL = TOVIK_INSTALL_SCRIPT_URL_VALUE;
    settings.scriptDigest = TOVIK_INSTALL_SCRIPT_DIGEST_VALUE;
    settings.storeApp = TOVIK_STORE_APP_VALUE;
    settings.downloadPage = TOVIK_DOWNLOAD_PAGE_VALUE;
    return settings;
}

// With the flags of this process's environment.
inline InstallSettings settingsAtStart() {
    InstallSettings settings = builtInSettings();
    settings.onlyFirstStep = platform::environmentFlag(flags::onlyFirstStep);
    settings.freshInstall = platform::environmentFlag(flags::freshInstall);
    return settings;
}
