// Reading a descriptor to its end into one string while holding about one copy of the bytes
// in memory at any moment, however long the stream turns out to be.
#pragma once

#include <string>

// Reads until end of file, retrying interrupted reads. A read error, or memory running out,
// ends the stream early: what was read so far is returned.
std::string readToEnd(int fd);
