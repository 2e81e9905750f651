#include "setup/notes.h"

#include "shell/command_end.h"

// Shown text holds no carriage returns: a line redrawn in place is already its last state.
std::string shownLastLine(std::string_view output) {
    return lastLine(output);
}

std::string noteFrom(const ShellResult& result) {
    std::string shown = shownLastLine(result.out);
    if (shown.empty() && !result.ok)
        return howItEnded(result);
    return shown;
}

// Said plainly: a digest that differs reads like an attack, yet it is most often an update
// of the script or a network that wants a sign-in first.
std::string notTheScriptNote(std::string_view host, bool webPage) {
    const std::string from = std::string(host);
    if (webPage)
        return "The network answered with a web page, such as a sign-in page, instead of the "
               "install script from " +
               from + ".";
    return "The install script from " + from +
           " is not the one this installer was made for: either it has been updated since, "
           "and a new installer is needed, or something on the way changed it.";
}
