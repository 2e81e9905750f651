// Reading a command's output into one string while holding about one copy of the bytes in
// memory at any moment, however long the stream turns out to be; and knowing when to stop
// waiting for its end, as the writer that mattered has gone while others still hold it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

struct StreamRead {
    std::string bytes;
    // Reading stopped after the writer had gone, with the stream still open: something else
    // holds its write end.
    bool heldOpen = false;
};

// Reads until end of file, retrying interrupted reads, and hands each piece to `onRead` (when
// given) as it comes. `writerGone` is asked about every tenth of a second while the stream
// stays open; once it says yes, what is in flight is still read, until the stream has been
// quiet for a tenth of a second or half a second has passed, and then reading stops. A read
// error, or memory running out, ends the stream early: what was read so far is returned.
StreamRead readUntilEndOrWriterGone(int fd, const std::function<bool()>& writerGone,
                                    const std::function<void(std::string_view)>& onRead = {});
