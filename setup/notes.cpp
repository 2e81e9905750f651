#include "setup/notes.h"

#include "shell/shell.h"

std::string noteFrom(const ShellResult& result) {
    std::string shown = lastLine(result.out);
    if (shown.empty() && !result.ok)
        return howItEnded(result);
    return shown;
}

// Said plainly: a digest that differs reads like an attack, yet it is most often an update
// of the script or a network that wants a sign-in first.
std::string notTheScriptNote(const std::string& host, bool webPage) {
    if (webPage)
        return "The network answered with a web page, such as a sign-in page, instead of the "
               "install script from " +
               host + ".";
    return "The install script from " + host +
           " is not the one this installer was made for: either it has been updated since, "
           "and a new installer is needed, or something on the way changed it.";
}

std::string downloadStopNote(DownloadStop stop, const std::string& host) {
    switch (stop) {
    case DownloadStop::noTemporaryFolder:
        return "Could not make a temporary folder for the install script.";
    case DownloadStop::tooLarge:
        return "What came from " + host + " passed " +
               std::to_string(kMaxInstallScriptBytes / (1024 * 1024)) +
               " MiB, more than any install script, so the download was stopped.";
    case DownloadStop::tooSlow:
        return "The install script came from " + host +
               " at under 1 KiB a second for a minute, so the download was given up.";
    case DownloadStop::notHttps:
        return "The server at " + host +
               " sent the download on to an address that is not https://, so it was refused.";
    }
    return {};
}
