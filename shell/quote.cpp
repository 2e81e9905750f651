/*
 * Closes and reopens the quotes around each inner single quote: it's becomes 'it'\''s'.
 */
#include "shell/shell.h"

std::string shellQuote(std::string_view value) {
    std::string quoted = "'";
    for (char c : value) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    quoted += '\'';
    return quoted;
}
