#include "setup/pair_file.h"

#include "platform/files.h"
#include "platform/user_folders.h"
#include "setup/contract.h"

#include <sstream>
#include <tuple>

namespace {

// A settings file is a few hundred bytes; more than this is no such file.
constexpr std::size_t kUserDirsLimit = 64 * 1024;
constexpr std::string_view kHomeWord = "$HOME";

// The text between double quotes at the start of `quoted`, the shell's escapes undone; nothing
// when it does not close, or holds an expansion other than a leading $HOME (kept as it stands,
// for the caller to recognise).
std::optional<std::string> unquoted(std::string_view quoted) {
    if (!quoted.starts_with('"'))
        return std::nullopt;
    std::string value;
    for (std::size_t i = 1; i < quoted.size(); ++i) {
        const char c = quoted[i];
        if (c == '"')
            return value;
        if (c == '\\' && i + 1 < quoted.size() &&
            std::string_view("$`\"\\").find(quoted[i + 1]) != std::string_view::npos) {
            value += quoted[++i];
            continue;
        }
        const bool leadingHome = value.empty() && quoted.substr(i).starts_with(kHomeWord);
        if ((c == '$' && !leadingHome) || c == '`')
            return std::nullopt;
        value += c;
    }
    return std::nullopt;
}

std::optional<std::string> folderFromValue(const std::string& value, const std::string& home) {
    if (value.starts_with('/'))
        return platform::absolutePathTidied(value);
    if (!value.starts_with(kHomeWord) || home.empty())
        return std::nullopt;
    std::string rest = value.substr(kHomeWord.size());
    if (!rest.empty() && !rest.starts_with('/'))
        return std::nullopt; // $HOMEWORK is another variable
    if (home == "/")
        return rest.empty() ? home : platform::absolutePathTidied(rest);
    return platform::absolutePathTidied(home + rest);
}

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

void considerFolder(Effects& effects, const std::string& folder, platform::Moment since,
                    platform::Moment until, std::optional<Found>& best) {
    const auto names = effects.listFolder(folder);
    if (!names)
        return;
    for (const std::string& name : *names) {
        if (!std::string_view(name).ends_with(contract::pairFileEnding))
            continue;
        std::string path = folder + "/" + name;
        // An entry whose time cannot be read counts as modified in the distant past, before
        // any `since`, even the earliest that a Moment can hold.
        auto modified = effects.modificationTime(path);
        if (!modified || *modified < since || *modified > until || !effects.isFileOrFolder(path))
            continue;
        Found found{name, std::move(path), *modified};
        if (isBetter(found, best))
            best = std::move(found);
    }
}

} // namespace

std::optional<std::string> desktopFromUserDirs(std::string_view text, const std::string& home) {
    const std::string assignment = std::string(contract::desktopDirVariable) + "=";
    std::optional<std::string> found;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        line.erase(0, line.find_first_not_of(" \t"));
        if (!line.starts_with(assignment))
            continue;
        if (auto value = unquoted(std::string_view(line).substr(assignment.size())))
            if (auto folder = folderFromValue(*value, home))
                found = std::move(folder);
    }
    return found;
}

std::vector<std::string> desktopFolders(Effects& effects) {
    const std::string home = effects.homeDirectory();
    if (home.empty())
        return {};
    std::vector<std::string> folders;
    if (const std::optional<std::string> settings = effects.userDirsFile())
        if (auto text = effects.readSmallFile(*settings, kUserDirsLimit))
            if (auto desktop = desktopFromUserDirs(*text, home))
                folders.push_back(std::move(*desktop));
    std::string usual = inHome(effects, contract::desktopFolder);
    if (folders.empty() || folders.front() != usual)
        folders.push_back(std::move(usual));
    return folders;
}

std::optional<std::string> newestPairFileIn(Effects& effects,
                                            const std::vector<std::string>& folders,
                                            platform::Moment since, platform::Moment until) {
    std::optional<Found> best;
    for (const std::string& folder : folders)
        considerFolder(effects, folder, since, until, best);
    if (!best)
        return std::nullopt;
    return best->path;
}
