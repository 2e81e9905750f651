#include "setup/pair_file.h"

#include "setup/contract.h"

#include <string_view>
#include <tuple>

namespace {

struct Found {
    std::string name;
    std::string path;
    platform::Moment modified;
};

// Newer wins; on a tie the name decides, so the answer never hangs on listing order.
bool isBetter(const Found& candidate, const std::optional<Found>& best) {
    if (!best)
        return true;
    return std::tie(candidate.modified, best->name) > std::tie(best->modified, candidate.name);
}

void considerFolder(const std::string& folder, platform::Moment since, std::optional<Found>& best) {
    const auto names = platform::listFolder(folder);
    if (!names)
        return;
    for (const std::string& name : *names) {
        if (!std::string_view(name).ends_with(contract::pairFileEnding))
            continue;
        std::string path = folder + "/" + name;
        // An entry whose time cannot be read counts as modified in the distant past, before
        // any `since`, even the earliest that a Moment can hold.
        auto modified = platform::modificationTime(path);
        if (!modified || *modified < since)
            continue;
        Found found{name, std::move(path), *modified};
        if (isBetter(found, best))
            best = std::move(found);
    }
}

} // namespace

std::optional<std::string> newestPairFileIn(const std::vector<std::string>& folders,
                                            platform::Moment since) {
    std::optional<Found> best;
    for (const std::string& folder : folders)
        considerFolder(folder, since, best);
    if (!best)
        return std::nullopt;
    return best->path;
}
