#include "setup/locator.h"

#include "platform/files.h"
#include "platform/process.h"
#include "setup/contract.h"
#include "shell/shell.h"

#include <cstdio>
#include <random>
#include <utility>
#include <vector>

namespace {

std::vector<std::string> candidates(Effects& effects, bool fresh) {
    std::vector<std::string> list;
    if (!fresh)
        list = effects.systemWideLocations();
    // Without a home directory the home locations would land at the root of the disk.
    for (std::string_view location : contract::homeLocations)
        if (std::string path = inHome(effects, location); !path.empty())
            list.push_back(std::move(path));
    return list;
}

bool namesTheTool(Effects& effects, std::string_view line) {
    return line.starts_with('/') && line.ends_with(contract::toolName) &&
           line[line.size() - contract::toolName.size() - 1] == '/' &&
           effects.isExecutableFile(std::string(line));
}

// `command -v` prints one line; it names the tool only when it is what that prints for a
// program (an alias or a function is no file to run): an absolute path to an executable file
// of the tool's name.
std::optional<std::string> pathFromAnswer(Effects& effects, std::string_view answer) {
    answer = trimSpaceAndLineBreaks(answer);
    const std::string_view line = trimSpaceAndLineBreaks(answer.substr(0, answer.find('\n')));
    if (!namesTheTool(effects, line))
        return std::nullopt;
    return std::string(line);
}

// Sixteen hexadecimal digits no start-up file can guess.
std::string freshMarker() {
    std::random_device source;
    const unsigned long long value = (static_cast<unsigned long long>(source()) << 32) ^
                                     static_cast<unsigned long long>(source());
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", value);
    return std::string(contract::toolName) + "-look-up-" + digits;
}

} // namespace

LookUp newLookUp() {
    LookUp lookUp{{}, freshMarker()};
    // Double quotes only, so that the line stays one word when it is quoted for another shell.
    lookUp.commandLine = "printf \"%s\\n%s\\n\" " + lookUp.marker + " \"$(" +
                         std::string(contract::lookUpCommand) + ")\" >&3";
    return lookUp;
}

std::optional<std::string> answerTo(const LookUp& lookUp, std::string_view written) {
    const std::string markerLine = lookUp.marker + "\n";
    const std::size_t at = written.rfind(markerLine);
    if (at == std::string_view::npos)
        return std::nullopt;
    return std::string(written.substr(at + markerLine.size()));
}

std::optional<std::string> findTovik(Effects& effects, bool fresh) {
    for (const std::string& candidate : candidates(effects, fresh))
        if (effects.isExecutableFile(candidate))
            return candidate;
    if (fresh)
        return std::nullopt;
    const LookUp lookUp = newLookUp();
    const std::string written = effects.shellWithAnswer(lookUp.commandLine).answer;
    return pathFromAnswer(effects, answerTo(lookUp, written).value_or(""));
}
