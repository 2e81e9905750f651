// Reading a command's output as it comes while keeping only its end in memory, and knowing
// when to stop waiting for the stream's end, as the writer that mattered has gone while
// others still hold it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

class CommandObserver;

struct StreamRead {
    // The last bytes read, at most `keep` of them: what the readers of a command's result
    // look at (its last lines). The whole stream goes to the observer only.
    std::string tail;
    // Reading stopped after the writer had gone, with the stream still open: something else
    // holds its write end.
    bool heldOpen = false;
};

// Reads until end of file in pieces of up to 64 KiB, retrying interrupted reads, and hands
// each piece to the observer (when given) as the command's output as it comes; memory stays
// at the piece and `keep` bytes however long the stream. `writerGone` is asked about every
// tenth of a second while the stream stays open; once it says yes, what is in flight is still
// read, until the stream has been quiet for a tenth of a second or half a second has passed,
// and then reading stops. A read error ends the stream early.
StreamRead readUntilEndOrWriterGone(int fd, std::size_t keep,
                                    const std::function<bool()>& writerGone,
                                    CommandObserver* observer);
