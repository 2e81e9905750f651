#include "setup/pair_file.h"

#include "setup/contract.h"
#include "setup/desktop_folders.h"

#include <string_view>

namespace {

struct Found {
    std::string path;
    platform::Moment modified;
};

std::optional<Found> firstPairFileIn(const std::string& folder, platform::Moment since) {
    const auto names = platform::listFolder(folder);
    if (!names)
        return std::nullopt;
    // The first passing entry in listing order wins; candidates are not ranked by time.
    for (const std::string& name : *names) {
        if (!std::string_view(name).ends_with(contract::pairFileEnding))
            continue;
        std::string path = folder + "/" + name;
        // An entry whose time cannot be read counts as modified in the distant past, before
        // any `since`, even the earliest that a Moment can hold.
        if (auto modified = platform::modificationTime(path); modified && *modified >= since)
            return Found{std::move(path), *modified};
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> newestPairFileIn(const std::vector<std::string>& folders,
                                            platform::Moment since) {
    std::optional<Found> newest;
    for (const std::string& folder : folders)
        if (auto found = firstPairFileIn(folder, since);
            found && (!newest || found->modified > newest->modified))
            newest = std::move(found);
    if (!newest)
        return std::nullopt;
    return newest->path;
}

std::optional<std::string> newestPairFile(platform::Moment since) {
    return newestPairFileIn(desktopFolders(), since);
}
