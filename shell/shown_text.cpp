#include "shell/shown_text.h"

#include "shell/utf8.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr unsigned kBackspace = 0x08;
constexpr unsigned kTab = 0x09;
constexpr unsigned kLineFeed = 0x0A;
constexpr unsigned kCarriageReturn = 0x0D;
constexpr unsigned kBell = 0x07;
constexpr unsigned kCancel = 0x18;
constexpr unsigned kSubstitute = 0x1A;
constexpr unsigned kEscape = 0x1B;
constexpr unsigned kDelete = 0x7F;
// The UTF-8 lead byte of U+0080–U+00BF, the 8-bit controls among them.
constexpr unsigned char kC1Lead = 0xC2;
constexpr unsigned kC1Last = 0x9F;
// What the decoder hands on for a character that is no control: it is kept as it stands.
constexpr unsigned kText = 0x100;

enum class State { ground, escape, csi, string };

// Sixteen bytes looked at side by side; GCC and clang both turn these into vector compares.
using Bytes = unsigned char __attribute__((vector_size(16)));
using Lanes = signed char __attribute__((vector_size(16)));
constexpr std::size_t kLanes = sizeof(Bytes);

bool anySet(Lanes lanes) {
    std::uint64_t halves[2];
    std::memcpy(halves, &lanes, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

bool allSet(Lanes lanes) {
    std::uint64_t halves[2];
    std::memcpy(halves, &lanes, sizeof halves);
    return (halves[0] & halves[1]) == ~std::uint64_t{0};
}

Bytes load(const unsigned char* p) {
    Bytes bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    return bytes;
}

Lanes keptControls(Bytes v) {
    return (v == kTab) | (v == kLineFeed) | (v == kCarriageReturn);
}

// A byte the plain copy stops at: a control to look at, or a lead byte that may begin one.
bool needsALook(unsigned char b) {
    return (b < 0x20 && b != kTab && b != kLineFeed && b != kCarriageReturn) || b == kDelete ||
           b == kC1Lead;
}

Lanes needLooks(Bytes v) {
    return ((v < 0x20) & ~keptControls(v)) | (v == kDelete) | (v == kC1Lead);
}

// The same with every byte from 0x80 up thrown in, as a signed compare gives them at no cost:
// cheaper than the exact test, and exact enough for ASCII text, the common case.
Lanes mayNeedLooks(Bytes v) {
    return ((Lanes(v) < 0x20) & ~keptControls(v)) | (v == kDelete);
}

bool anyInGroup(const unsigned char* p) {
    return anySet(mayNeedLooks(load(p)) | mayNeedLooks(load(p + kLanes)) |
                  mayNeedLooks(load(p + 2 * kLanes)) | mayNeedLooks(load(p + 3 * kLanes)));
}

// The bytes from `from` on that are copied as they stand: up to the first that needs a look.
// Groups of four blocks are passed with one test; a group that may hold a control is looked
// at block by block, exactly.
std::size_t plainRun(const unsigned char* p, std::size_t size, std::size_t from) {
    std::size_t i = from;
    while (size - i >= kLanes) {
        if (size - i >= 4 * kLanes && !anyInGroup(p + i)) {
            i += 4 * kLanes;
            continue;
        }
        if (anySet(needLooks(load(p + i))))
            break;
        i += kLanes;
    }
    while (i < size && !needsALook(p[i]))
        ++i;
    return i;
}

// Controls that go without a trace whatever the state (NUL padding, a binary dump): runs of
// them are skipped a block at a time rather than one by one.
Lanes dropped(Bytes v) {
    const Lanes acting = keptControls(v) | (v == kBackspace) | (v == kEscape) | (v == kBell) |
                         (v == kCancel) | (v == kSubstitute);
    return ((v < 0x20) & ~acting) | (v == kDelete);
}

bool allZero(const unsigned char* p) {
    std::uint64_t words[8];
    std::memcpy(words, p, sizeof words);
    std::uint64_t any = 0;
    for (std::uint64_t word : words)
        any |= word;
    return any == 0;
}

// Whole blocks of such controls from `from` on: where they end. NUL bytes, by far the most
// common run (a dump of /dev/zero, padding), are told apart by the cheapest test first.
std::size_t droppedRun(const unsigned char* p, std::size_t size, std::size_t from) {
    std::size_t i = from;
    while (size - i >= 64 && allZero(p + i))
        i += 64;
    while (size - i >= 4 * kLanes &&
           allSet(dropped(load(p + i)) & dropped(load(p + i + kLanes)) &
                  dropped(load(p + i + 2 * kLanes)) & dropped(load(p + i + 3 * kLanes))))
        i += 4 * kLanes;
    while (size - i >= kLanes && allSet(dropped(load(p + i))))
        i += kLanes;
    return i;
}

struct Character {
    unsigned code; // the control's code point, or kText
    std::size_t length;
};

// Reads one character of well-formed UTF-8; should the text not be, a stray byte is one
// character of text, so that nothing is read past the end.
Character characterAt(const unsigned char* p, std::size_t available) {
    const unsigned char lead = p[0];
    if (lead < 0x80)
        return {lead, 1};
    if (lead == kC1Lead && available > 1 && p[1] >= 0x80 && p[1] <= kC1Last)
        return {p[1], 2};
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return {kText, length < available ? length : available};
}

class Filter {
  public:
    explicit Filter(std::string& text)
        : text_(text), p_(reinterpret_cast<unsigned char*>(text.data())), size_(text.size()) {}

    void run() {
        while (read_ < size_) {
            if (state_ == State::ground) {
                const std::size_t end = plainRun(p_, size_, read_);
                if (end > read_) {
                    keep(end - read_);
                    continue;
                }
            }
            const std::size_t dropped = droppedRun(p_, size_, read_);
            if (dropped > read_) {
                read_ = dropped;
                continue;
            }
            const Character c = characterAt(p_ + read_, size_ - read_);
            take(c);
        }
        text_.resize(written_);
    }

  private:
    void take(Character c) {
        if (c.code == kText)
            return text(c.length);
        if (c.code == kEscape)
            enter(State::escape);
        else if (c.code == kCancel || c.code == kSubstitute)
            enter(State::ground);
        else if (c.code >= 0x80)
            enterAfterC1(c.code);
        else if (c.code < 0x20)
            return control(c.code);
        else if (c.code != kDelete && state_ == State::ground)
            return keep(1);
        else if (c.code != kDelete)
            printable(c.code);
        skip(c.length);
    }

    // Inside a string part of its payload; elsewhere it ends what is open (the sequence goes,
    // the character stays), as no sequence holds it.
    void text(std::size_t length) {
        if (state_ == State::string)
            return skip(length);
        enter(State::ground);
        keep(length);
    }

    // In an open sequence: an intermediate, parameter or final byte, or a string's payload.
    void printable(unsigned code) {
        switch (state_) {
        case State::ground:
        case State::string:
            return;
        case State::escape:
            if (code <= 0x2F)
                intermediates_ = true;
            else
                enterAfterEscape(code);
            return;
        case State::csi:
            if (code >= 0x40)
                enter(State::ground);
            return;
        }
    }

    // A C0 control but escape, cancel and substitute: inside a string part of its payload;
    // elsewhere it acts as on the ground (a terminal carries it out in mid-sequence too).
    void control(unsigned code) {
        if (state_ == State::string) {
            if (code == kBell && bellEnds_)
                enter(State::ground);
            return skip(1);
        }
        if (code == kTab || code == kLineFeed || code == kCarriageReturn)
            return keep(1);
        if (code == kBackspace)
            eraseBefore();
        skip(1);
    }

    void enterAfterEscape(unsigned final) {
        if (intermediates_)
            return enter(State::ground);
        switch (final) {
        case '[':
            return enter(State::csi);
        case ']':
            return enterString(true);
        case 'P': // DCS
        case 'X': // SOS
        case '^': // PM
        case '_': // APC
            return enterString(false);
        default: // a two-character escape, ST among them
            return enter(State::ground);
        }
    }

    void enterAfterC1(unsigned code) {
        switch (code) {
        case 0x9B: // CSI
            return enter(State::csi);
        case 0x9D: // OSC
            return enterString(true);
        case 0x90: // DCS
        case 0x98: // SOS
        case 0x9E: // PM
        case 0x9F: // APC
            return enterString(false);
        default:
            return enter(State::ground);
        }
    }

    void enter(State state) {
        state_ = state;
        intermediates_ = false;
    }

    // Only an operating system command may end at BEL, as terminals accept.
    void enterString(bool bellEnds) {
        enter(State::string);
        bellEnds_ = bellEnds;
    }

    // The character before, unless the line begins here.
    void eraseBefore() {
        if (written_ == 0 || p_[written_ - 1] == kLineFeed || p_[written_ - 1] == kCarriageReturn)
            return;
        do {
            --written_;
        } while (written_ > 0 && (p_[written_] & 0xC0) == 0x80);
    }

    void keep(std::size_t count) {
        if (written_ != read_)
            std::memmove(p_ + written_, p_ + read_, count);
        written_ += count;
        read_ += count;
    }

    void skip(std::size_t count) { read_ += count; }

    std::string& text_;
    unsigned char* p_;
    const std::size_t size_;
    std::size_t read_ = 0;
    std::size_t written_ = 0;
    State state_ = State::ground;
    bool intermediates_ = false;
    bool bellEnds_ = false;
};

} // namespace

std::string withoutControls(std::string text) {
    Filter(text).run();
    return text;
}

std::string shownText(std::string bytes) {
    return withoutControls(repairUtf8(std::move(bytes)));
}
