// Decoding of command output as UTF-8, repairing what is ill-formed.
#pragma once

#include <string>

// Returns the bytes unchanged when they are well-formed UTF-8; otherwise each maximal
// ill-formed subpart becomes one U+FFFD.
std::string repairUtf8(std::string bytes);
