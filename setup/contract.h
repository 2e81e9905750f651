// What the installer requires of the tool and its companion app: the tool's name and
// install locations, how it is looked up, its agent command words, and where pair files go.
#pragma once

#include <array>
#include <string_view>

namespace contract {

inline constexpr std::string_view toolName = "tovik";

// Tested in this order; the system-wide ones only when a fresh install is not asked for.
inline constexpr std::array<std::string_view, 2> systemWideLocations = {
    "/opt/homebrew/bin/tovik",
    "/usr/local/bin/tovik",
};
// Joined directly to the home directory.
inline constexpr std::array<std::string_view, 2> homeLocations = {
    "/.local/bin/tovik",
    "/.tovik/bin/tovik",
};

// Asked of a shell (setup/locator.h sends its answer to a descriptor of its own, behind a
// marker).
inline constexpr std::string_view lookUpCommand = "command -v tovik";

inline constexpr std::string_view agentUpAtLogin = "agent up --at-login";
inline constexpr std::string_view agentTrackEnable = "agent track enable";
inline constexpr std::string_view agentPairFile = "agent pair --file";
// What the user is told to run by hand after a failed step.
inline constexpr std::string_view agentUp = "tovik agent up";

// Joined directly to the home directory.
inline constexpr std::string_view desktopFolder = "/Desktop";
// On Linux the tool may write to the desktop folder that the user's XDG settings name instead
// (platform::userDirsFile), by this variable.
inline constexpr std::string_view desktopDirVariable = "XDG_DESKTOP_DIR";
inline constexpr std::string_view pairFileEnding = ".tovikpair";

} // namespace contract
