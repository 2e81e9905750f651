#include "setup/locator.h"

#include "platform/environment.h"
#include "platform/files.h"
#include "setup/contract.h"
#include "setup/flags.h"
#include "setup/trim.h"
#include "shell/shell.h"

#include <utility>
#include <vector>

namespace {

std::vector<std::string> candidates(std::span<const std::string_view> systemWideLocations,
                                    bool fresh) {
    std::vector<std::string> list;
    if (!fresh)
        list.assign(systemWideLocations.begin(), systemWideLocations.end());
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

// A login shell's start-up files may print before the answer (a greeting, a notice, even a
// line that begins with "/"), so the answer is the last line, trimmed, that `command -v`
// could have printed for a program: an absolute path to an executable file of the tool's name.
std::optional<std::string> pathFromLookUp(std::string_view out) {
    std::size_t end = out.size();
    for (;;) {
        const std::size_t feed = end == 0 ? std::string_view::npos : out.rfind('\n', end - 1);
        const std::size_t start = feed == std::string_view::npos ? 0 : feed + 1;
        const std::string_view line = trimSpaceAndLineBreaks(out.substr(start, end - start));
        if (namesTheTool(line))
            return std::string(line);
        if (feed == std::string_view::npos)
            return std::nullopt;
        end = feed;
    }
}

} // namespace

std::optional<std::string> findTovikWith(std::span<const std::string_view> systemWideLocations) {
    const bool fresh = platform::environmentFlag(flags::fresh);
    for (const std::string& candidate : candidates(systemWideLocations, fresh))
        if (platform::isExecutableFile(candidate))
            return candidate;
    if (fresh)
        return std::nullopt;
    return pathFromLookUp(shell(std::string(contract::lookUpCommand)).out);
}

std::optional<std::string> findTovik() {
    return findTovikWith(contract::systemWideLocations);
}
