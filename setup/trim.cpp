#include "setup/trim.h"

#include "shell/unicode_spaces.h"

#include <span>

namespace {

// Matching whole UTF-8 forms at either end is exact: no form is the tail of another
// character's encoding in well-formed text.
constexpr std::span<const std::string_view> spaceSets[] = {unicode::spaceSeparators,
                                                           unicode::tabAndLineBreaks};

template <class Match> std::size_t spaceLength(Match matches) {
    for (std::span<const std::string_view> set : spaceSets)
        for (std::string_view form : set)
            if (matches(form))
                return form.size();
    return 0;
}

std::size_t leadingSpaceLength(std::string_view text) {
    return spaceLength([text](std::string_view form) { return text.starts_with(form); });
}

std::size_t trailingSpaceLength(std::string_view text) {
    return spaceLength([text](std::string_view form) { return text.ends_with(form); });
}

} // namespace

std::string_view trimSpaceAndLineBreaks(std::string_view text) {
    while (std::size_t length = leadingSpaceLength(text))
        text.remove_prefix(length);
    while (std::size_t length = trailingSpaceLength(text))
        text.remove_suffix(length);
    return text;
}
