#include "setup/trim.h"

namespace {

// The UTF-8 forms of every character trimmed. Matching whole forms at either end is exact:
// no form is the tail of another character's encoding in well-formed text.
constexpr std::string_view spaceForms[] = {
    "\t",           "\n",           "\v",           "\f",           "\r",           " ",
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
    "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
    "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\x8B", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF",
    "\xE2\x81\x9F", "\xE3\x80\x80",
};

std::size_t leadingSpaceLength(std::string_view text) {
    for (std::string_view form : spaceForms)
        if (text.starts_with(form))
            return form.size();
    return 0;
}

std::size_t trailingSpaceLength(std::string_view text) {
    for (std::string_view form : spaceForms)
        if (text.ends_with(form))
            return form.size();
    return 0;
}

} // namespace

std::string_view trimSpaceAndLineBreaks(std::string_view text) {
    while (std::size_t length = leadingSpaceLength(text))
        text.remove_prefix(length);
    while (std::size_t length = trailingSpaceLength(text))
        text.remove_suffix(length);
    return text;
}
