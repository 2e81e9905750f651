#include "shell/stream_reader.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// Faulting in a large output 4 KiB page by page costs more than copying it; where the
// system offers large pages on request, ask for them. Only for regions of many megabytes,
// which the allocator serves from mappings of their own, so no small neighbour is affected.
void preferLargePages([[maybe_unused]] char* data, [[maybe_unused]] std::size_t size) {
#ifdef MADV_HUGEPAGE
    constexpr std::size_t kLargePagesWorthIt = 4 * 1024 * 1024;
    if (size < kLargePagesWorthIt)
        return;
    const auto pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t firstPage = (start + pageSize - 1) & ~(pageSize - 1);
    const std::uintptr_t end = (start + size) & ~(pageSize - 1);
    if (end > firstPage)
        madvise(reinterpret_cast<void*>(firstPage), end - firstPage, MADV_HUGEPAGE);
#endif
}

// Chunks grow so that short outputs cost one small mapping, but stay bounded: when they are
// joined, the peak is the whole stream plus the one chunk being copied.
constexpr std::size_t kFirstChunk = 64 * 1024;
constexpr std::size_t kLargestChunk = 4 * 1024 * 1024;

struct Chunk {
    char* data = nullptr;
    std::size_t size = 0;
    std::size_t capacity = 0;
};

// Anonymous mappings rather than the heap: their pages become resident only when written to,
// and are handed back to the system the moment each chunk is unmapped.
class ChunkList {
  public:
    ChunkList() = default;
    ChunkList(const ChunkList&) = delete;
    ChunkList& operator=(const ChunkList&) = delete;
    ~ChunkList() {
        for (Chunk& chunk : chunks_)
            release(chunk);
    }

    // The last chunk, with room in it; null when no memory could be mapped.
    Chunk* chunkWithRoom() {
        if (chunks_.empty() || chunks_.back().size == chunks_.back().capacity) {
            std::size_t capacity = chunks_.empty()
                                       ? kFirstChunk
                                       : std::min(chunks_.back().capacity * 2, kLargestChunk);
            void* data =
                mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANON, -1, 0);
            if (data == MAP_FAILED)
                return nullptr;
            preferLargePages(static_cast<char*>(data), capacity);
            chunks_.push_back({static_cast<char*>(data), 0, capacity});
        }
        return &chunks_.back();
    }

    void grew(std::size_t count) { total_ += count; }

    std::string joinAndRelease() {
        std::string joined;
        joined.reserve(total_);
        preferLargePages(joined.data(), total_);
        for (Chunk& chunk : chunks_) {
            joined.append(chunk.data, chunk.size);
            release(chunk);
        }
        chunks_.clear();
        total_ = 0;
        return joined;
    }

  private:
    static void release(Chunk& chunk) {
        if (chunk.data != nullptr)
            munmap(chunk.data, chunk.capacity);
        chunk = {};
    }

    std::vector<Chunk> chunks_;
    std::size_t total_ = 0;
};

// Poll the stream rather than block in read(), so that the writer's end is noticed while
// others keep the stream open and silent.
constexpr auto kLookEvery = std::chrono::milliseconds(100);
constexpr auto kQuietGrace = std::chrono::milliseconds(100);
constexpr auto kLongestGrace = std::chrono::milliseconds(500);

using Clock = std::chrono::steady_clock;

int millisecondsUntil(Clock::time_point moment) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(moment - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// Whether data or end of file waits on the stream, by the deadline; a poll that fails for
// good counts as the end.
bool readyBy(int fd, Clock::time_point deadline) {
    for (;;) {
        pollfd stream{fd, POLLIN, 0};
        const int ready = poll(&stream, 1, millisecondsUntil(deadline));
        if (ready >= 0)
            return ready > 0;
        if (errno != EINTR)
            return true;
    }
}

} // namespace

StreamRead readUntilEndOrWriterGone(int fd, const std::function<bool()>& writerGone,
                                    const std::function<void(std::string_view)>& onRead) {
    ChunkList chunks;
    bool gone = false;
    Clock::time_point nextLook = Clock::now() + kLookEvery;
    Clock::time_point graceEnd;
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (!gone && now >= nextLook) {
            gone = writerGone();
            nextLook = now + kLookEvery;
            graceEnd = now + kLongestGrace;
        }
        const Clock::time_point wait =
            gone ? std::min(now + kQuietGrace, graceEnd) : std::min(nextLook, now + kLookEvery);
        if (!readyBy(fd, wait)) {
            if (gone)
                return {chunks.joinAndRelease(), true};
            continue;
        }
        Chunk* chunk = chunks.chunkWithRoom();
        if (chunk == nullptr)
            break;
        ssize_t count = read(fd, chunk->data + chunk->size, chunk->capacity - chunk->size);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        if (onRead)
            onRead(std::string_view(chunk->data + chunk->size, static_cast<std::size_t>(count)));
        chunk->size += static_cast<std::size_t>(count);
        chunks.grew(static_cast<std::size_t>(count));
        if (gone && Clock::now() >= graceEnd)
            return {chunks.joinAndRelease(), true};
    }
    return {chunks.joinAndRelease(), false};
}
