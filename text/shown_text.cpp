#include "text/shown_text.h"

#include "text/char_width.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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
char32_t lineDrawing(char32_t c) {
    static constexpr char32_t kGlyphs[] = {
        U' ',      U'\u25C6', U'\u2592', U'\u2409', U'\u240C', U'\u240D', U'\u240A', U'\u00B0',
        U'\u00B1', U'\u2424', U'\u240B', U'\u2518', U'\u2510', U'\u250C', U'\u2514', U'\u253C',
        U'\u23BA', U'\u23BB', U'\u2500', U'\u23BC', U'\u23BD', U'\u251C', U'\u2524', U'\u2534',
        U'\u252C', U'\u2502', U'\u2264', U'\u2265', U'\u03C0', U'\u2260', U'\u00A3', U'\u00B7',
    };
    if (c < 0x5F || c > 0x7E)
        return c;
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

// Whether the bytes are the start of a well-formed character, cut short.
bool cutShort(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    const Form* form = std::find_if(std::begin(kForms), std::end(kForms), [lead](const Form& f) {
        return lead >= f.firstLead && lead <= f.lastLead;
    });
    if (form == std::end(kForms) || bytes.size() > form->trailing)
        return false;
    for (std::size_t k = 1; k < bytes.size(); ++k) {
        const auto byte = static_cast<unsigned char>(bytes[k]);
        if (byte < (k == 1 ? form->low : 0x80) || byte > (k == 1 ? form->high : 0xBF))
            return false;
    }
    return true;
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

// The furthest column that moving the cursor, inserting blanks and repeating reach; text
// written goes on past it.
constexpr std::size_t kLastColumn = kShownColumns - 1;

// What a column of a line holds: a character's code point (a space where nothing was written
// or it was erased), the right half of a wide character, or the number of a character with
// the marks that joined it, whose text the line keeps aside. A line of characters of the
// Basic Multilingual Plane alone, as most are, keeps two bytes a column, others four, so that
// a long line costs a few times its text.
using Cell = char32_t;
constexpr Cell kBlank = U' ';
constexpr Cell kRightHalf = 0xDFFF;   // a surrogate, never a character of its own
constexpr Cell kCluster = 0x80000000; // with the number of the cluster in the bits below
constexpr Cell kLargestNarrow = 0xFFFF;

bool isCluster(Cell cell) {
    return (cell & kCluster) != 0;
}

// A character and its marks take at most this many bytes; a mark past them is dropped, as
// terminals keep only so many on one cell.
constexpr std::size_t kMaxClusterBytes = 64;

std::size_t utf8Length(char32_t code) {
    return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

void appendUtf8(std::string& text, char32_t code) {
    if (code < 0x80) {
        text += static_cast<char>(code);
        return;
    }
    const std::size_t length = utf8Length(code);
    static constexpr unsigned char kLeads[] = {0, 0, 0xC0, 0xE0, 0xF0};
    char bytes[4];
    for (std::size_t k = length - 1; k > 0; --k) {
        bytes[k] = static_cast<char>(0x80 | (code & 0x3F));
        code >>= 6;
    }
    bytes[0] = static_cast<char>(kLeads[length] | code);
    text.append(bytes, length);
}

// The cells of a line, two or four bytes each, and what is done to them.
template <typename Stored> class Cells {
  public:
    std::vector<Stored> cells;

    Cell at(std::size_t column) const { return cells[column]; }

    bool hasText() const {
        return std::any_of(cells.begin(), cells.end(), [](Stored cell) { return cell != kBlank; });
    }

    // The number of cells up to the last that is not blank.
    std::size_t textEnd() const {
        const auto last =
            std::find_if(cells.rbegin(), cells.rend(), [](Stored cell) { return cell != kBlank; });
        return static_cast<std::size_t>(cells.rend() - last);
    }

    void write(std::size_t column, Cell character, std::size_t width, std::size_t count) {
        const std::size_t end = column + width * count;
        // Most often after all there is: no cell to fill twice.
        if (width == 1 && column >= cells.size()) {
            cells.resize(column, kBlank);
            cells.insert(cells.end(), count, static_cast<Stored>(character));
            return;
        }
        if (cells.size() < end)
            cells.resize(end, kBlank);
        splitAt(column);
        splitAt(end);
        if (width == 1) {
            std::fill(begin(column), begin(end), static_cast<Stored>(character));
        } else {
            for (std::size_t at = column; at < end; at += 2) {
                cells[at] = static_cast<Stored>(character);
                cells[at + 1] = kRightHalf;
            }
        }
    }

    void fill(std::size_t from, std::size_t to) { std::fill(begin(from), begin(to), kBlank); }

    // See Line::insertBlanks.
    void insertBlanks(std::size_t column, std::size_t count) {
        splitAt(column);
        splitAt(kShownColumns);
        const std::size_t end = std::min(cells.size(), kShownColumns);
        count = std::min(count, kShownColumns - column);
        const std::size_t kept = std::min(end - column, kShownColumns - column - count);
        // A wide character whose right half is pushed off goes with it.
        const bool halfGoes =
            kept > 0 && column + kept < cells.size() && cells[column + kept] == kRightHalf;
        const std::size_t newEnd = column + count + kept;
        if (cells.size() < newEnd)
            cells.resize(newEnd, kBlank);
        std::move_backward(begin(column), begin(column + kept), begin(column + count + kept));
        fill(column, column + count);
        if (halfGoes)
            cells[newEnd - 1] = kBlank;
    }

    // See Line::deleteCharacters.
    void deleteCharacters(std::size_t column, std::size_t count) {
        const std::size_t end = std::min(cells.size(), kShownColumns);
        count = std::min(count, end - column);
        splitAt(column);
        splitAt(column + count);
        splitAt(kShownColumns);
        std::move(begin(column + count), begin(end), begin(column));
        if (end == cells.size())
            cells.resize(end - count);
        else
            fill(end - count, end);
    }

    // A wide character cut at the column loses its other half too.
    void splitAt(std::size_t column) {
        if (column == 0 || column >= cells.size() || cells[column] != kRightHalf)
            return;
        cells[column - 1] = kBlank;
        cells[column] = kBlank;
    }

  private:
    typename std::vector<Stored>::iterator begin(std::size_t column) {
        return cells.begin() + static_cast<std::ptrdiff_t>(column);
    }
};

// One line of a screen, as cells. It holds cells only as far as something was written on it:
// past its end it is blank.
class Line {
    // Defined first, as the members below deduce what it returns.
    template <typename Action> decltype(auto) visit(Action&& action) {
        return wide_ ? action(wideCells_) : action(narrowCells_);
    }
    template <typename Action> decltype(auto) visit(Action&& action) const {
        return wide_ ? action(wideCells_) : action(narrowCells_);
    }

  public:
    std::size_t size() const { return wide_ ? wideCells_.cells.size() : narrowCells_.cells.size(); }
    bool empty() const { return size() == 0; }

    bool hasText() const {
        return visit([](const auto& cells) { return cells.hasText(); });
    }

    // `count` characters in a row from `column`, each `width` (1 or 2) columns wide.
    void write(std::size_t column, Cell character, std::size_t width, std::size_t count = 1) {
        if (character > kLargestNarrow)
            widen();
        visit([&](auto& cells) { cells.write(column, character, width, count); });
        blankPrefix_ = std::min(blankPrefix_, column);
    }

    // A zero-width character (its UTF-8) onto the character before `column`: a wide
    // character's, if that is its right half.
    void join(std::size_t column, std::string_view mark) {
        if (column == 0)
            return;
        widen();
        std::vector<Cell>& cells = wideCells_.cells;
        std::size_t at = column - 1;
        if (at > 0 && at < cells.size() && cells[at] == kRightHalf)
            --at;
        if (cells.size() <= at)
            cells.resize(at + 1, kBlank);
        if (cells[at] == kRightHalf)
            return;
        blankPrefix_ = std::min(blankPrefix_, at);
        Cell& cell = cells[at];
        if (!isCluster(cell)) {
            const std::size_t offset = clusterText_.size();
            appendUtf8(clusterText_, cell);
            clusterText_ += mark;
            clusters_.push_back({offset, clusterText_.size() - offset});
            cell = kCluster | static_cast<Cell>(clusters_.size() - 1);
        } else {
            Span& span = clusters_[cell & ~kCluster];
            if (span.length + mark.size() > kMaxClusterBytes)
                return;
            // Marks come to the text at the end of the pool: one elsewhere moves there first.
            if (span.offset + span.length != clusterText_.size()) {
                const std::size_t offset = clusterText_.size();
                clusterText_.resize(offset + span.length);
                std::copy_n(clusterText_.begin() + static_cast<std::ptrdiff_t>(span.offset),
                            span.length,
                            clusterText_.begin() + static_cast<std::ptrdiff_t>(offset));
                span.offset = offset;
            }
            clusterText_ += mark;
            span.length += mark.size();
        }
        compactClustersWhenWasteful();
    }

    // Blanks from `from` up to `to` (not included), or to the end.
    void blank(std::size_t from, std::size_t to) {
        to = std::min(to, size());
        if (from >= to)
            return;
        visit([&](auto& cells) {
            cells.splitAt(from);
            if (to == cells.cells.size()) {
                cells.cells.resize(from);
                return;
            }
            cells.splitAt(to);
            // What is blank already is not blanked again: erasing up to the cursor over and
            // over costs nothing after the first time, however far along a long line it
            // stands.
            if (from <= blankPrefix_) {
                from = std::max(from, blankPrefix_);
                blankPrefix_ = std::max(blankPrefix_, to);
            }
            if (from < to)
                cells.fill(from, to);
        });
    }

    void clear() {
        narrowCells_.cells.clear();
        wideCells_.cells.clear();
        wide_ = false;
        clusterText_.clear();
        clusters_.clear();
        blankPrefix_ = 0;
        compactAt_ = kFirstCompaction;
    }

    // ICH at `column`, a column of the screen: the cells from it to the screen's last column
    // move right by `count`, blanks coming in, and what is pushed past that column goes. What
    // lies past it (text written there) stays.
    void insertBlanks(std::size_t column, std::size_t count) {
        if (column >= size())
            return;
        visit([&](auto& cells) { cells.insertBlanks(column, count); });
        lowerBlankPrefix(column);
    }

    // DCH at `column`, a column of the screen: the cells after the `count` from it, up to the
    // screen's last column, move left over them, blanks coming in at that column.
    void deleteCharacters(std::size_t column, std::size_t count) {
        if (column >= size())
            return;
        visit([&](auto& cells) { cells.deleteCharacters(column, count); });
        lowerBlankPrefix(column);
    }

    // How many bytes the line's text takes without its trailing spaces, and that text.
    std::size_t textSize() const {
        return visit([this](const auto& cells) {
            std::size_t size = 0;
            for (std::size_t column = 0, end = cells.textEnd(); column < end; ++column)
                size += cellSize(cells.at(column));
            return size;
        });
    }
    void appendTo(std::string& text) const {
        visit([&](const auto& cells) {
            for (std::size_t column = 0, end = cells.textEnd(); column < end; ++column)
                appendCell(text, cells.at(column));
        });
    }

  private:
    // Where a cluster's text lies in the line's pool.
    struct Span {
        std::uint64_t offset : 56;
        std::uint64_t length : 8;
    };
    static constexpr std::size_t kFirstCompaction = 8192;

    // From two bytes a cell to four, for good: a character past the Basic Multilingual Plane
    // or marks have come.
    void widen() {
        if (wide_)
            return;
        std::vector<Cell>& cells = wideCells_.cells;
        cells.assign(narrowCells_.cells.begin(), narrowCells_.cells.end());
        narrowCells_.cells.clear();
        wide_ = true;
    }

    std::size_t cellSize(Cell cell) const {
        return cell == kRightHalf ? 0
               : isCluster(cell)  ? clusters_[cell & ~kCluster].length
                                  : utf8Length(cell);
    }
    void appendCell(std::string& text, Cell cell) const {
        if (cell == kRightHalf)
            return;
        if (isCluster(cell)) {
            const Span& span = clusters_[cell & ~kCluster];
            text.append(clusterText_, span.offset, span.length);
        } else {
            appendUtf8(text, cell);
        }
    }

    // After cells moved from `column` on: what was known blank before it still is; past the
    // screen's last column nothing moved.
    void lowerBlankPrefix(std::size_t column) {
        if (blankPrefix_ > column && blankPrefix_ < kShownColumns)
            blankPrefix_ = column;
    }

    // Clusters overwritten, erased or pushed off leave their text behind in the pool: once it
    // has grown by more than what the line holds, the clusters still in use are copied anew,
    // which costs no more than the growth did.
    void compactClustersWhenWasteful() {
        if (clusterText_.size() + clusters_.size() * sizeof(Span) <= compactAt_)
            return;
        std::string text;
        std::vector<Span> spans;
        for (Cell& cell : wideCells_.cells) {
            if (!isCluster(cell))
                continue;
            const Span span = clusters_[cell & ~kCluster];
            spans.push_back({text.size(), span.length});
            text.append(clusterText_, span.offset, span.length);
            cell = kCluster | static_cast<Cell>(spans.size() - 1);
        }
        clusterText_ = std::move(text);
        clusters_ = std::move(spans);
        compactAt_ = 2 * (clusterText_.size() + clusters_.size() * sizeof(Span)) +
                     wideCells_.cells.size() + kFirstCompaction;
    }

    Cells<char16_t> narrowCells_;
    Cells<Cell> wideCells_;
    bool wide_ = false;
    std::string clusterText_;
    std::vector<Span> clusters_;
    // The cells before it are blank, whatever lies after.
    std::size_t blankPrefix_ = 0;
    std::size_t compactAt_ = kFirstCompaction;
};

// The rendering's text: the lines that have left the screen, as long as they fit in its
// budget, and then how many more were left out.
struct Shown {
    std::string text;
    std::size_t budget = 0;
    std::size_t leftOut = 0;
};

// The lines a terminal shows for the output, and the cursor on them. No line ever wraps; the
// last kShownRows lines are a screen the cursor can go back to, and a line that scrolls off
// the top is finished and goes out as text.
class Screen {
  public:
    // Lines that scroll off go to `shown`; with nothing, they are dropped, as the alternate
    // screen's are.
    explicit Screen(Shown* shown) : shown_(shown), lines_(kShownRows) {
        for (std::size_t row = 0; row < kShownRows; ++row)
            order_[row] = static_cast<std::uint16_t>(row);
    }

    // Blank again, with the cursor at `start`, as a screen entered afresh.
    void reset(Cursor start) {
        clearRows(0, kShownRows);
        cursor = {start.row, std::min(start.column, kLastColumn)};
        saved = {};
    }

    // A character (its code point for the cell, its UTF-8 for a mark), `width` columns wide.
    void write(Cell character, std::string_view text, int width) {
        Line& here = line(cursor.row);
        used_ = std::max(used_, cursor.row + 1);
        if (width == 0)
            return here.join(cursor.column, text);
        here.write(cursor.column, character, static_cast<std::size_t>(width));
        cursor.column += static_cast<std::size_t>(width);
    }

    // REP: the character again, as far as the last column.
    void repeat(Cell character, int width, std::size_t count) {
        const auto columns = static_cast<std::size_t>(width);
        const std::size_t room = kShownColumns - std::min(cursor.column, kShownColumns);
        count = std::min(count, room / columns);
        if (count == 0)
            return;
        used_ = std::max(used_, cursor.row + 1);
        line(cursor.row).write(cursor.column, character, columns, count);
        cursor.column += columns * count;
    }

    // No row off the screen. The cursor goes past the last column only as text is written,
    // and stays there only along its own line: no move takes it further right there, and one
    // to another line brings it back to that column.
    void moveTo(std::size_t row, std::size_t column) {
        row = std::min(row, kShownRows - 1);
        const std::size_t furthest =
            row == cursor.row ? std::max(cursor.column, kLastColumn) : kLastColumn;
        cursor = {row, std::min(column, furthest)};
    }

    // Down a line, scrolling at the bottom: the line that scrolls off makes room for the next,
    // its storage kept.
    void index() {
        cursor.column = std::min(cursor.column, kLastColumn);
        if (cursor.row + 1 < kShownRows) {
            ++cursor.row;
            return;
        }
        if (shown_ != nullptr)
            finish(line(0));
        line(0).clear();
        std::rotate(order_.begin(), order_.begin() + 1, order_.end());
        used_ = used_ > 0 ? used_ - 1 : 0;
    }

    // Up a line, scrolling down at the top.
    void reverseIndex() {
        cursor.column = std::min(cursor.column, kLastColumn);
        if (cursor.row > 0)
            --cursor.row;
        else
            insertLines(0, 1);
    }

    // EL: 0 from the cursor on, 1 up to the cursor and the cell under it, 2 all of the line.
    void eraseInLine(std::size_t mode) {
        Line& here = line(cursor.row);
        if (mode == 0)
            here.blank(cursor.column, SIZE_MAX);
        else if (mode == 1)
            here.blank(0, cursor.column + 1);
        else if (mode == 2)
            here.clear();
        keepCursorOnItsText();
    }

    // ED, the same for the whole screen, the lines below or above the cursor's erased whole.
    void eraseInDisplay(std::size_t mode) {
        if (mode == 0) {
            eraseInLine(0);
            clearRows(cursor.row + 1, kShownRows);
        } else if (mode == 1) {
            clearRows(0, cursor.row);
            eraseInLine(1);
        } else if (mode == 2) {
            clearRows(0, kShownRows);
            keepCursorOnItsText();
        }
    }

    // ECH, ICH and DCH act on the screen's columns alone: from a cursor past the last one,
    // which only text written there takes it to, they do nothing.
    void eraseCharacters(std::size_t count) {
        if (cursor.column < kShownColumns)
            line(cursor.row).blank(cursor.column, std::min(cursor.column + count, kShownColumns));
    }
    void insertBlanks(std::size_t count) {
        if (cursor.column < kShownColumns)
            line(cursor.row).insertBlanks(cursor.column, count);
    }
    void deleteCharacters(std::size_t count) {
        if (cursor.column < kShownColumns)
            line(cursor.row).deleteCharacters(cursor.column, count);
    }

    // The lines from the row down move by `count`; those pushed off the bottom are lost.
    void insertLines(std::size_t row, std::size_t count) {
        moveLinesDown(row, count);
        keepCursorOnItsText(row);
    }

    void deleteLines(std::size_t row, std::size_t count) {
        moveLinesUp(row, count);
        keepCursorOnItsText(row);
    }

    // The lines on the screen to the text, whatever its budget: they are the output's last
    // state. Whether the cursor stands below the last with text, where a terminal would go on
    // with a line of its own.
    bool finish() {
        bool below = true;
        for (std::size_t row = cursor.row; row < used_; ++row)
            below = below && !line(row).hasText();
        for (std::size_t row = 0; row < used_; ++row) {
            line(row).appendTo(shown_->text);
            shown_->text += '\n';
        }
        return below;
    }

    Cursor cursor;
    // Where ESC 7 or CSI s left the cursor.
    Cursor saved;

  private:
    Line& line(std::size_t row) { return lines_[order_[row]]; }

    // Only the lines in use move, each into one left empty.
    void moveLinesDown(std::size_t row, std::size_t count) {
        if (row >= used_)
            return;
        count = std::min(count, kShownRows - row);
        for (std::size_t r = std::max(row, kShownRows - count); r < used_; ++r)
            line(r).clear();
        std::rotate(order_.begin() + static_cast<std::ptrdiff_t>(row),
                    order_.end() - static_cast<std::ptrdiff_t>(count), order_.end());
        used_ = std::min(used_ + count, kShownRows);
        leaveEmptyRowsOut();
    }

    void moveLinesUp(std::size_t row, std::size_t count) {
        if (row >= used_)
            return;
        count = std::min(count, kShownRows - row);
        for (std::size_t r = row; r < std::min(row + count, used_); ++r)
            line(r).clear();
        std::rotate(order_.begin() + static_cast<std::ptrdiff_t>(row),
                    order_.begin() + static_cast<std::ptrdiff_t>(row + count), order_.end());
        used_ = used_ > row + count ? used_ - count : row;
        leaveEmptyRowsOut();
    }

    // A line that left the screen, while the budget holds, and once it is spent no other:
    // the text keeps its order, and says where lines went.
    void finish(const Line& line) {
        if (shown_->leftOut == 0 && shown_->text.size() + line.textSize() + 1 <= shown_->budget) {
            line.appendTo(shown_->text);
            shown_->text += '\n';
        } else {
            ++shown_->leftOut;
        }
    }

    // A cursor past the last column stands on text written up to it, so that writing there
    // never makes a line of blanks: once that text is erased, or another line takes its
    // place, the cursor comes back to the last column. `changed` is the first row whose line
    // has changed.
    void keepCursorOnItsText(std::size_t changed = 0) {
        if (cursor.row >= changed)
            cursor.column = std::min(cursor.column, std::max(kLastColumn, line(cursor.row).size()));
    }

    // Each row it passes was counted in once, so it costs nothing over all.
    void leaveEmptyRowsOut() {
        while (used_ > 0 && line(used_ - 1).empty())
            --used_;
    }

    void clearRows(std::size_t from, std::size_t to) {
        for (std::size_t row = from; row < std::min(to, used_); ++row)
            line(row).clear();
        if (to >= used_)
            used_ = std::min(used_, from);
    }

    Shown* shown_;
    std::vector<Line> lines_;
    // The line of each row, the top row first: moving lines moves only their numbers.
    std::array<std::uint16_t, kShownRows> order_;
    // The rows from this one down are empty.
    std::size_t used_ = 0;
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

// A character written, as REP repeats it. A zero-width character, or none, is nothing to
// repeat.
struct Written {
    Cell character = kBlank;
    int width = 0;
};

// "[… 123 lines left out …]"
std::string leftOutLine(std::size_t count) {
    return "[\u2026 " + std::to_string(count) + " lines left out \u2026]\n";
}

class Renderer {
  public:
    // The output in one piece, or two read as one.
    std::string render(std::string_view first, std::string_view second = {}) && {
        const std::size_t size = first.size() + second.size();
        shown_.budget = kShownTextGrowth * size + kShownTextSlack;
        // A large text gets its room at once: what is never written costs no memory, and
        // growing would hold two copies of it for a moment.
        if (size > kShownTextSlack)
            shown_.text.reserve(shown_.budget + kShownRows * kShownColumns);
        const std::string_view carried = read(first, !second.empty());
        if (!carried.empty()) {
            // A character cut between the pieces is read whole.
            const std::string joined = std::string(carried) + std::string(second.substr(0, 3));
            const Character c = characterAt(joined);
            take(c);
            second.remove_prefix(c.length - carried.size());
        }
        read(second, false);
        std::string& text = shown_.text;
        if (shown_.leftOut > 0)
            text += leftOutLine(shown_.leftOut);
        const bool lineEnded = main_.finish();
        while (text.ends_with('\n'))
            text.pop_back();
        if (lineEnded && !text.empty())
            text += '\n';
        return std::move(text);
    }

  private:
    // Reads the bytes but, when more follow, the start of a character they cut short, which
    // it returns.
    std::string_view read(std::string_view bytes, bool moreFollow) {
        for (std::size_t at = 0; at < bytes.size();) {
            const std::string_view rest = bytes.substr(at);
            if (moreFollow && rest.size() <= 3 && cutShort(rest))
                return rest;
            const Character c = characterAt(rest);
            take(c);
            at += c.length;
        }
        return {};
    }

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
        const Cell character = lineDrawingShown() ? lineDrawing(c.code) : c.code;
        const int width = charWidth(c.code);
        screen().write(character, c.text, width);
        last_ = Written{character, width};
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
            return on.moveTo(on.saved.row, on.saved.column);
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
            return on.eraseInDisplay(parameter(0, 0));
        case 'K': // EL
            return on.eraseInLine(parameter(0, 0));
        case 'X': // ECH
            return on.eraseCharacters(count);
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
            return on.moveTo(on.saved.row, on.saved.column);
        default:
            return;
        }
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
            if (final == 'h' && !onAlternate_) {
                alternate_.reset(main_.cursor);
                onAlternate_ = true;
            } else if (final == 'l' && onAlternate_) {
                if (mode != 1049)
                    main_.cursor = {alternate_.cursor.row,
                                    std::min(alternate_.cursor.column, kLastColumn)};
                onAlternate_ = false;
            }
        }
    }

    // REP: the character just written again.
    void repeat(std::size_t count) {
        if (last_.width > 0)
            screen().repeat(last_.character, last_.width, count);
    }

    // A sequence's parameters are kept until the next one begins.
    void begin(State state) {
        state_ = state;
        sequence_ = Sequence();
    }

    bool lineDrawingShown() const { return shiftedOut_ ? g1LineDrawing_ : g0LineDrawing_; }

    Screen& screen() { return onAlternate_ ? alternate_ : main_; }

    Shown shown_;
    Screen main_{&shown_};
    // Kept from one time it is entered to the next, so that entering it costs no allocation.
    Screen alternate_{nullptr};
    bool onAlternate_ = false;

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

std::string shownText(std::string_view first, std::string_view second) {
    return Renderer().render(first, second);
}
