#include "setup/locator.h"

#include "platform/files.h"
#include "platform/process.h"
#include "setup/contract.h"
#include "setup/flags.h"
#include "shell/shell.h"

#include <utility>
#include <vector>

namespace {

std::vector<std::string> candidates(Effects& effects, bool fresh) {
    std::vector<std::string> list;
    if (!fresh)
        list = effects.systemWideLocations();
    // Without a home directory the home locations would land at the root of the disk.
    for (std::string_view location : contract::homeLocations)
        if (std::string path = platform::inHomeDirectory(location); !path.empty())
            list.push_back(std::move(path));
    return list;
}

bool namesTheTool(std::string_view line) {
    return line.starts_with('/') && line.ends_with(contract::toolName) &&
           line[line.size() - contract::toolName.size() - 1] == '/' &&
           platform::isExecutableFile(std::string(line));
}

// The answer stands alone on its own descriptor. `command -v` prints one line; it names the
// tool only when it is what that prints for a program (an alias or a function is no file to
// run): an absolute path to an executable file of the tool's name.
std::optional<std::string> pathFromAnswer(std::string_view answer) {
    answer = trimSpaceAndLineBreaks(answer);
    const std::string_view line = trimSpaceAndLineBreaks(answer.substr(0, answer.find('\n')));
    if (!namesTheTool(line))
        return std::nullopt;
    return std::string(line);
}

} // namespace

std::optional<std::string> findTovik(Effects& effects) {
    const bool fresh = platform::environmentFlag(flags::fresh);
    for (const std::string& candidate : candidates(effects, fresh))
        if (platform::isExecutableFile(candidate))
            return candidate;
    if (fresh)
        return std::nullopt;
    return pathFromAnswer(effects.askShell(std::string(contract::lookUpCommand)).answer);
}
