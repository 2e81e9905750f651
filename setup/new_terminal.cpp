#include "setup/new_terminal.h"

#include "platform/files.h"
#include "setup/locator.h"
#include "shell/shell.h"
#include "text/shown_text.h"

namespace {

// Start-up files that wait on the network or on what never comes would hold "Done" back: past
// this the question goes unanswered, and nothing is said.
constexpr std::chrono::seconds kLongestWait{10};

std::string_view fileNameOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Within the home, from "~", as people write such paths.
std::string asTheUserReadsIt(const std::string& home, const std::string& path) {
    if (home.empty() || home == "/" || !path.starts_with(home + "/"))
        return shownText(path);
    return "~" + shownText(path.substr(home.size()));
}

// The home by its variable, as the user would write the line, whatever its path holds; a
// folder elsewhere, or one that double quotes would not keep as it stands, as one quoted word.
std::string lineAddingToPath(const std::string& home, const std::string& folder) {
    if (!home.empty() && home != "/" && folder.starts_with(home + "/")) {
        const std::string rest = folder.substr(home.size());
        if (rest.find_first_of("\"$`\\") == std::string::npos)
            return "export PATH=\"$HOME" + rest + ":$PATH\"";
    }
    return "export PATH=" + shellQuote(folder) + ":\"$PATH\"";
}

} // namespace

std::string zshStartUpFolder(Effects& effects) {
    const std::string fromVariable =
        platform::absolutePathTidied(effects.environmentValue("ZDOTDIR").value_or(""));
    return fromVariable.empty() ? effects.homeDirectory() : fromVariable;
}

std::optional<PathAdvice> pathAdviceFor(const std::string& toolPath, Effects& effects) {
    if (!toolPath.starts_with('/'))
        return std::nullopt;
    const TerminalShell terminal = newTerminalShell(effects);
    const LookUp lookUp = newLookUp();
    const ShellOptions asNewWindow{
        .program = terminal.program, .flags = terminal.flags, .giveUpAfter = kLongestWait};
    const ShellResult asked =
        effects.shellWithAnswerAs(asNewWindow, "/bin/sh -c " + shellQuote(lookUp.commandLine));
    const std::optional<std::string> answer = answerTo(lookUp, asked.answer);
    if (!answer || !trimSpaceAndLineBreaks(*answer).empty())
        return std::nullopt;
    const std::string folder = folderOf(toolPath);
    const std::string startUpFile = startUpFileOf(effects, fileNameOf(terminal.program));
    const std::string home = effects.homeDirectory();
    if (startUpFile.empty())
        return PathAdvice{asTheUserReadsIt(home, folder), {}, {}};
    return PathAdvice{asTheUserReadsIt(home, folder), asTheUserReadsIt(home, startUpFile),
                      lineAddingToPath(home, folder)};
}
