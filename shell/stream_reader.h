// Reading a descriptor to its end into one string while holding about one copy of the bytes
// in memory at any moment, however long the stream turns out to be.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Reads until end of file, retrying interrupted reads, and hands each piece to `onRead` (when
// given) as it comes. A read error, or memory running out, ends the stream early: what was
// read so far is returned.
std::string readToEnd(int fd, const std::function<void(std::string_view)>& onRead = {});
