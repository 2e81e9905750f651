// Quoting of one value as a single shell word.
#pragma once

#include <string>
#include <string_view>

// The value between single quotes, each inner single quote written as '\''.
std::string shellQuote(std::string_view value);
