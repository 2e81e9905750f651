#include "setup/pair_file.h"

#include "setup/contract.h"

#include <string_view>

std::optional<std::string> newestPairFile(platform::Moment since) {
    const std::string desktop = platform::inHomeDirectory(contract::desktopFolder);
    if (desktop.empty())
        return std::nullopt;
    const auto names = platform::listFolder(desktop);
    if (!names)
        return std::nullopt;
    // The first passing entry in listing order wins; candidates are not ranked by time.
    for (const std::string& name : *names) {
        if (!std::string_view(name).ends_with(contract::pairFileEnding))
            continue;
        std::string path = desktop + "/" + name;
        // An entry whose time cannot be read counts as modified in the distant past, before
        // any `since`, even the earliest that a Moment can hold.
        if (auto modified = platform::modificationTime(path); modified && *modified >= since)
            return path;
    }
    return std::nullopt;
}
