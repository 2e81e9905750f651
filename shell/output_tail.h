// The end of a stream of bytes within a bound: the last `keep` bytes of all that was appended.
// It holds up to twice that and cuts back only as it grows past, so that keeping the end of a
// long output costs a copy of it once per `keep` bytes rather than once per piece.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class OutputTail {
  public:
    explicit OutputTail(std::size_t keep) : keep_(keep) {}

    void append(std::string_view piece) {
        if (piece.size() >= keep_) {
            dropped_ += held_.size() + piece.size() - keep_;
            held_.assign(piece.substr(piece.size() - keep_));
            return;
        }
        held_.append(piece);
        if (held_.size() > 2 * keep_) {
            dropped_ += held_.size() - keep_;
            held_.erase(0, held_.size() - keep_);
        }
    }

    // The last `keep` bytes, or all of them when fewer came.
    std::string_view bytes() const {
        const std::string_view held = held_;
        return held.size() > keep_ ? held.substr(held.size() - keep_) : held;
    }

    // How many bytes came before those.
    std::size_t before() const { return dropped_ + (held_.size() - bytes().size()); }

    void clear() {
        held_.clear();
        dropped_ = 0;
    }

  private:
    std::size_t keep_;
    std::string held_;
    std::size_t dropped_ = 0;
};
