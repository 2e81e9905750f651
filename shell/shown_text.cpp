#include "shell/shown_text.h"

#include "shell/char_width.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <deque>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr char32_t kBell = 0x07;
constexpr char32_t kCancel = 0x18;
constexpr char32_t kSubstitute = 0x1A;
constexpr char32_t kEscape = 0x1B;
constexpr char32_t kDelete = 0x7F;
constexpr char32_t kFirstC1 = 0x80;
constexpr char32_t kLastC1 = 0x9F;

// Parameters past these are read and ignored; a larger value counts as the largest.
constexpr std::size_t kMaxParameters = 16;
constexpr unsigned kMaxParameter = 65535;

// A string is DCS, SOS, PM or APC, up to ST; only an OSC may end at BEL too, as terminals
// accept.
enum class State { ground, escape, csi, osc, string };

// The state a sequence's introducer opens, by the final of its 7-bit form (ESC and the final);
// its 8-bit form is the final plus 0x40.
State opened(char32_t final) {
    switch (final) {
    case '[': // CSI
        return State::csi;
    case ']': // OSC
        return State::osc;
    case 'P': // DCS
    case 'X': // SOS
    case '^': // PM
    case '_': // APC
        return State::string;
    default:
        return State::ground;
    }
}

// The VT100's special graphics for 0x5F–0x7E, each one column wide as the character it stands
// for: a blank, a diamond, a checker board, symbols for controls, box drawing and a few
// mathematical signs.
std::string_view lineDrawing(char32_t c, std::string_view text) {
    static constexpr std::string_view kGlyphs[] = {
        " ",      "\u25C6", "\u2592", "\u2409", "\u240C", "\u240D", "\u240A", "\u00B0",
        "\u00B1", "\u2424", "\u240B", "\u2518", "\u2510", "\u250C", "\u2514", "\u253C",
        "\u23BA", "\u23BB", "\u2500", "\u23BC", "\u23BD", "\u251C", "\u2524", "\u2534",
        "\u252C", "\u2502", "\u2264", "\u2265", "\u03C0", "\u2260", "\u00A3", "\u00B7",
    };
    if (c < 0x5F || c > 0x7E)
        return text;
    return kGlyphs[c - 0x5F];
}

struct Character {
    char32_t code;
    std::size_t length;
    std::string_view text; // its UTF-8: the bytes that came, or U+FFFD's for ill-formed ones
};

constexpr Character kReplacement = {0xFFFD, 1, "\uFFFD"};

// The Unicode Standard's table of well-formed UTF-8 byte sequences beyond ASCII: for a range
// of lead bytes, the range of the byte after the lead, and how many bytes follow it.
struct Form {
    unsigned char firstLead;
    unsigned char lastLead;
    unsigned char low; // of the second byte; any after it is 0x80–0xBF
    unsigned char high;
    std::size_t trailing;
};
constexpr Form kForms[] = {
    {0xC2, 0xDF, 0x80, 0xBF, 1}, {0xE0, 0xE0, 0xA0, 0xBF, 2}, {0xE1, 0xEC, 0x80, 0xBF, 2},
    {0xED, 0xED, 0x80, 0x9F, 2}, {0xEE, 0xEF, 0x80, 0xBF, 2}, {0xF0, 0xF0, 0x90, 0xBF, 3},
    {0xF1, 0xF3, 0x80, 0xBF, 3}, {0xF4, 0xF4, 0x80, 0x8F, 3},
};

// One character of UTF-8. Where the bytes break off, the maximal ill-formed subpart (the
// longest start of a well-formed sequence, or the single offending byte) is one U+FFFD, as a
// UTF-8 terminal reads it: a stray byte 0x80–0x9F is never a control, and a line feed never
// part of a subpart.
Character characterAt(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80)
        return {lead, 1, bytes.substr(0, 1)};
    const Form* form = std::find_if(std::begin(kForms), std::end(kForms), [lead](const Form& f) {
        return lead >= f.firstLead && lead <= f.lastLead;
    });
    if (form == std::end(kForms))
        return kReplacement;
    char32_t code = lead & (0x3F >> form->trailing);
    unsigned char low = form->low;
    unsigned char high = form->high;
    for (std::size_t k = 1; k <= form->trailing; ++k) {
        const unsigned byte = k < bytes.size() ? static_cast<unsigned char>(bytes[k]) : 0u;
        if (byte < low || byte > high)
            return {kReplacement.code, k, kReplacement.text};
        code = (code << 6) | (byte & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    return {code, form->trailing + 1, bytes.substr(0, form->trailing + 1)};
}

// A place on a screen.
struct Cursor {
    std::size_t row = 0;
    std::size_t column = 0;
};

// `count` places before `at`, stopping at the first.
std::size_t before(std::size_t at, std::size_t count) {
    return at - std::min(at, count);
}

// What a cell holds where nothing was written, or it was erased.
const std::string kBlank = " ";

bool isWritten(const std::string& cell) {
    return cell != kBlank;
}

// One line as cells, one a column: the UTF-8 text of a character with the marks that joined
// it, or nothing for the right half of a wide character. A space stands for what was never
// written or was erased.
using Line = std::vector<std::string>;

bool hasText(const Line& line) {
    return std::any_of(line.begin(), line.end(), isWritten);
}

// The lines a terminal shows for the output, and the cursor on them. No line ever wraps; the
// last kShownRows lines are a screen the cursor can go back to, and a line that scrolls off
// the top is finished and goes out as text.
class Screen {
  public:
    // Lines that scroll off go to `finished`, each ended by a line feed; with nothing, they
    // are dropped, as the alternate screen's are.
    explicit Screen(std::string* finished, Cursor start = {})
        : cursor(start), finished_(finished), lines_(kShownRows) {}

    // A character's UTF-8 text, `width` columns wide.
    void write(std::string_view character, int width) {
        Line& line = lines_[cursor.row];
        if (width == 0)
            return join(line, character);
        const std::size_t end = cursor.column + static_cast<std::size_t>(width);
        if (line.size() < end)
            line.resize(end, kBlank);
        splitAt(line, cursor.column);
        splitAt(line, end);
        line[cursor.column] = character;
        if (width == 2)
            line[cursor.column + 1].clear();
        cursor.column = end;
    }

    // No row off the screen, and no column right of its right edge, unless the cursor stands
    // past that already.
    void moveTo(std::size_t row, std::size_t column) {
        cursor.row = std::min(row, kShownRows - 1);
        if (column > cursor.column)
            column = std::min(column, std::max(cursor.column, kShownColumns - 1));
        cursor.column = column;
    }

    // Down a line, scrolling at the bottom: the line that scrolls off makes room for the next,
    // its storage kept.
    void index() {
        if (cursor.row + 1 < kShownRows) {
            ++cursor.row;
            return;
        }
        finishLine(lines_.front());
        lines_.push_back(std::move(lines_.front()));
        lines_.pop_front();
        lines_.back().clear();
    }

    // Up a line, scrolling down at the top.
    void reverseIndex() {
        if (cursor.row > 0)
            --cursor.row;
        else
            insertLines(0, 1);
    }

    // Spaces from one place up to another (not included), as text is read: from the start of
    // every row but the first, to the end of every row but the last.
    void blank(Cursor start, Cursor end) {
        for (std::size_t row = start.row; row <= end.row; ++row) {
            Line& line = lines_[row];
            const std::size_t from = row == start.row ? start.column : 0;
            const std::size_t to = std::min(row == end.row ? end.column : SIZE_MAX, line.size());
            if (from >= to)
                continue;
            splitAt(line, from);
            splitAt(line, to);
            std::fill(line.begin() + from, line.begin() + to, kBlank);
        }
    }

    // The cells from the cursor on move right by `count`, blanks coming in.
    void insertBlanks(std::size_t count) {
        Line& line = lines_[cursor.row];
        if (cursor.column >= line.size())
            return;
        splitAt(line, cursor.column);
        line.insert(line.begin() + cursor.column, std::min(count, kShownColumns), kBlank);
    }

    // The cells after the `count` from the cursor on move left over them.
    void deleteCharacters(std::size_t count) {
        Line& line = lines_[cursor.row];
        if (cursor.column >= line.size())
            return;
        count = std::min(count, line.size() - cursor.column);
        splitAt(line, cursor.column);
        splitAt(line, cursor.column + count);
        const auto first = line.begin() + cursor.column;
        line.erase(first, first + count);
    }

    // The lines from the row down move by `count`; those pushed off the bottom are lost.
    void insertLines(std::size_t row, std::size_t count) {
        lines_.insert(lines_.begin() + row, std::min(count, kShownRows - row), Line());
        lines_.resize(kShownRows);
    }

    void deleteLines(std::size_t row, std::size_t count) {
        const auto first = lines_.begin() + row;
        lines_.erase(first, first + std::min(count, kShownRows - row));
        lines_.resize(kShownRows);
    }

    // The lines on the screen to `finished`. Whether the cursor stands below the last with
    // text, where a terminal would go on with a line of its own.
    bool finish() {
        const bool below = std::none_of(lines_.begin() + cursor.row, lines_.end(), hasText);
        for (const Line& line : lines_)
            finishLine(line);
        return below;
    }

    Cursor cursor;
    // Where ESC 7 or CSI s left the cursor.
    Cursor saved;

  private:
    // A zero-width character onto the cell before the cursor (a wide character's, if it is
    // its right half).
    void join(Line& line, std::string_view mark) {
        if (cursor.column == 0)
            return;
        std::size_t column = cursor.column - 1;
        if (column > 0 && column < line.size() && line[column].empty())
            --column;
        if (line.size() <= column)
            line.resize(column + 1, kBlank);
        line[column] += mark;
    }

    // A wide character cut at the column loses its other half too.
    static void splitAt(Line& line, std::size_t column) {
        if (column == 0 || column >= line.size() || !line[column].empty())
            return;
        line[column - 1] = kBlank;
        line[column] = kBlank;
    }

    // The line's text without its trailing spaces.
    void finishLine(const Line& line) {
        if (finished_ == nullptr)
            return;
        const auto end = std::find_if(line.rbegin(), line.rend(), isWritten).base();
        for (auto cell = line.begin(); cell != end; ++cell)
            *finished_ += *cell;
        *finished_ += '\n';
    }

    std::string* finished_;
    // The top row first: a line that scrolls off leaves from the front.
    std::deque<Line> lines_;
};

// What has been read of an escape or control sequence.
struct Sequence {
    std::optional<char> intermediate;
    char privateMarker = 0;
    bool malformed = false;
    bool digits = false;
    std::size_t parameter = 0; // the one being read
    std::array<unsigned, kMaxParameters> parameters{};
};

// A character written, as REP repeats it. The text lives as long as the rendering: in the
// output, or in a table here. A zero-width character, or none, is nothing to repeat.
struct Written {
    std::string_view text;
    int width = 0;
};

class Renderer {
  public:
    std::string render(std::string_view bytes) && {
        for (std::size_t at = 0; at < bytes.size();) {
            const Character c = characterAt(bytes.substr(at));
            take(c);
            at += c.length;
        }
        const bool lineEnded = main_.finish();
        while (text_.ends_with('\n'))
            text_.pop_back();
        if (lineEnded && !text_.empty())
            text_ += '\n';
        return std::move(text_);
    }

  private:
    void take(const Character& c) {
        const char32_t code = c.code;
        // NUL and DEL are padding and nothing else, wherever they stand.
        if (code == 0 || code == kDelete)
            return;
        if (code == kEscape)
            return begin(State::escape);
        if (code >= kFirstC1 && code <= kLastC1)
            return c1(code);
        if (code < 0x20)
            return control(code);
        // No sequence holds a character outside ASCII: the sequence goes, the character stays.
        if (code >= 0x80 && (state_ == State::escape || state_ == State::csi))
            state_ = State::ground;
        switch (state_) {
        case State::ground:
            return graphic(c);
        case State::escape:
            return escapeByte(code);
        case State::csi:
            return csiByte(code);
        case State::osc:
        case State::string:
            return;
        }
    }

    void graphic(const Character& c) {
        const std::string_view text = lineDrawingShown() ? lineDrawing(c.code, c.text) : c.text;
        const int width = charWidth(c.code);
        screen().write(text, width);
        last_ = Written{text, width};
    }

    // A C0 control but escape: cancel and substitute end what is open; inside a string the
    // others are part of its payload (BEL may end an OSC); elsewhere carried out, in
    // mid-sequence too, as a terminal does.
    void control(char32_t code) {
        last_ = {};
        if (code == kCancel || code == kSubstitute)
            return begin(State::ground);
        if (state_ == State::osc || state_ == State::string) {
            if (code == kBell && state_ == State::osc)
                begin(State::ground);
            return;
        }
        Screen& on = screen();
        const Cursor at = on.cursor;
        constexpr std::size_t kTabStop = 8;
        switch (code) {
        case '\n': // a terminal's output side turns it into CR LF
            on.index();
            return on.moveTo(on.cursor.row, 0);
        case '\v':
        case '\f':
            return on.index();
        case '\r':
            return on.moveTo(at.row, 0);
        case '\b':
            return on.moveTo(at.row, before(at.column, 1));
        case '\t':
            return on.moveTo(at.row, (at.column / kTabStop + 1) * kTabStop);
        case 0x0E: // SO, to G1
            shiftedOut_ = true;
            return;
        case 0x0F: // SI, back to G0
            shiftedOut_ = false;
            return;
        default:
            return;
        }
    }

    // The 8-bit controls open the sequences their 7-bit forms do, and end any that is open.
    void c1(char32_t code) {
        last_ = {};
        begin(opened(code - 0x40));
    }

    void escapeByte(char32_t code) {
        if (code <= 0x2F) {
            if (!sequence_.intermediate)
                sequence_.intermediate = static_cast<char>(code);
            return;
        }
        state_ = State::ground;
        // The CSI may be a REP of the character before its ESC.
        if (code == '[' && !sequence_.intermediate)
            return begin(State::csi);
        last_ = {};
        if (sequence_.intermediate)
            return designate(*sequence_.intermediate, code);
        if (opened(code) != State::ground)
            return begin(opened(code));
        escapeFinal(code);
    }

    // ESC ( and ESC ) name the sets G0 and G1: DEC's line drawing for 0, ASCII for any other.
    void designate(char intermediate, char32_t final) {
        if (intermediate == '(')
            g0LineDrawing_ = final == '0';
        else if (intermediate == ')')
            g1LineDrawing_ = final == '0';
    }

    void escapeFinal(char32_t final) {
        Screen& on = screen();
        switch (final) {
        case '7':
            on.saved = on.cursor;
            return;
        case '8':
            on.cursor = on.saved;
            return;
        case 'D': // IND
            return on.index();
        case 'E': // NEL
            on.index();
            return on.moveTo(on.cursor.row, 0);
        case 'M': // RI
            return on.reverseIndex();
        default: // ST among them
            return;
        }
    }

    void csiByte(char32_t code) {
        if (code >= '0' && code <= '9') {
            addDigit(code - '0');
        } else if (code == ';') {
            ++sequence_.parameter;
        } else if (code >= '<' && code <= '?') {
            // A private marker belongs before the parameters, nowhere else.
            if (sequence_.parameter > 0 || sequence_.digits || sequence_.privateMarker)
                sequence_.malformed = true;
            sequence_.privateMarker = static_cast<char>(code);
        } else if (code == ':' || code <= 0x2F) {
            // Sub-parameters and intermediates: nothing this renderer does.
            sequence_.malformed = true;
        } else {
            state_ = State::ground;
            if (!sequence_.malformed)
                dispatch(code);
            last_ = {};
        }
    }

    void addDigit(unsigned digit) {
        sequence_.digits = true;
        if (sequence_.parameter >= kMaxParameters)
            return;
        unsigned& value = sequence_.parameters[sequence_.parameter];
        value = std::min(value * 10 + digit, kMaxParameter);
    }

    // The parameter at `index`, or `fallback` when it is left out or 0.
    std::size_t parameter(std::size_t index, std::size_t fallback) const {
        const bool given = index <= sequence_.parameter && index < kMaxParameters;
        const unsigned value = given ? sequence_.parameters[index] : 0;
        return value == 0 ? fallback : value;
    }

    void dispatch(char32_t final) {
        if (sequence_.privateMarker) {
            if (sequence_.privateMarker == '?')
                setModes(final);
            return;
        }
        Screen& on = screen();
        const Cursor at = on.cursor;
        const std::size_t count = parameter(0, 1);
        switch (final) {
        case 'A': // CUU
            return on.moveTo(before(at.row, count), at.column);
        case 'B': // CUD
        case 'e': // VPR
            return on.moveTo(at.row + count, at.column);
        case 'C': // CUF
        case 'a': // HPR
            return on.moveTo(at.row, at.column + count);
        case 'D': // CUB
            return on.moveTo(at.row, before(at.column, count));
        case 'E': // CNL
            return on.moveTo(at.row + count, 0);
        case 'F': // CPL
            return on.moveTo(before(at.row, count), 0);
        case 'G': // CHA
        case '`': // HPA
            return on.moveTo(at.row, count - 1);
        case 'd': // VPA
            return on.moveTo(count - 1, at.column);
        case 'H': // CUP
        case 'f': // HVP
            return on.moveTo(count - 1, parameter(1, 1) - 1);
        case 'J': // ED
            return erase(parameter(0, 0), {0, 0}, {kShownRows - 1, SIZE_MAX});
        case 'K': // EL
            return erase(parameter(0, 0), {at.row, 0}, {at.row, SIZE_MAX});
        case 'X': // ECH
            return on.blank(at, {at.row, at.column + count});
        case 'P': // DCH
            return on.deleteCharacters(count);
        case '@': // ICH
            return on.insertBlanks(count);
        case 'L': // IL
            return on.insertLines(at.row, count);
        case 'M': // DL
            return on.deleteLines(at.row, count);
        case 'b': // REP
            return repeat(count);
        case 's':
            on.saved = at;
            return;
        case 'u':
            on.cursor = on.saved;
            return;
        default:
            return;
        }
    }

    // ED and EL, on the part of the screen from `start` up to `end`: 0 from the cursor on,
    // 1 up to the cursor and the cell under it, 2 all of it.
    void erase(std::size_t mode, Cursor start, Cursor end) {
        Screen& on = screen();
        if (mode == 0)
            on.blank(on.cursor, end);
        else if (mode == 1)
            on.blank(start, {on.cursor.row, on.cursor.column + 1});
        else if (mode == 2)
            on.blank(start, end);
    }

    // CSI ? … h and l: of all the modes only the alternate screen (47, 1047 and 1049) changes
    // what is shown. It is drawn on a screen of its own that is thrown away on leaving:
    // full-screen programs leave nothing in the text. The cursor goes on from where it stood,
    // but for 1049.
    void setModes(char32_t final) {
        const std::size_t last = std::min(sequence_.parameter, kMaxParameters - 1);
        for (std::size_t index = 0; index <= last; ++index) {
            const unsigned mode = sequence_.parameters[index];
            if (mode != 47 && mode != 1047 && mode != 1049)
                continue;
            if (final == 'h' && !alternate_) {
                alternate_.emplace(nullptr, main_.cursor);
            } else if (final == 'l' && alternate_) {
                if (mode != 1049)
                    main_.cursor = alternate_->cursor;
                alternate_.reset();
            }
        }
    }

    // REP: the character just written again, as far as the screen's right edge.
    void repeat(std::size_t count) {
        if (last_.width == 0)
            return;
        Screen& on = screen();
        const std::size_t room = kShownColumns - std::min(on.cursor.column, kShownColumns);
        count = std::min(count, room / static_cast<std::size_t>(last_.width));
        for (std::size_t k = 0; k < count; ++k)
            on.write(last_.text, last_.width);
    }

    // A sequence's parameters are kept until the next one begins.
    void begin(State state) {
        state_ = state;
        sequence_ = Sequence();
    }

    bool lineDrawingShown() const { return shiftedOut_ ? g1LineDrawing_ : g0LineDrawing_; }

    Screen& screen() { return alternate_ ? *alternate_ : main_; }

    std::string text_;
    Screen main_{&text_};
    std::optional<Screen> alternate_;

    State state_ = State::ground;
    Sequence sequence_;

    bool g0LineDrawing_ = false;
    bool g1LineDrawing_ = false;
    bool shiftedOut_ = false;

    // REP repeats only a character that comes right before it, and only once.
    Written last_;
};

} // namespace

std::string shownText(std::string_view bytes) {
    return Renderer().render(bytes);
}
