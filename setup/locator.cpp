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

// The answer is kept whole, not split into lines: anything that begins with "/" is taken.
std::optional<std::string> pathFromLookUp(std::string_view out) {
    std::string_view answer = trimSpaceAndLineBreaks(out);
    if (!answer.starts_with('/'))
        return std::nullopt;
    return std::string(answer);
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
