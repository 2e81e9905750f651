/*
 * Keeps the latest kRows lines of drawn text as rows of one-column cells, and turns a line into
 * UTF-8 when it scrolls off the top or when finish() writes out the rest. TextScreen holds the
 * cursor and picks the line; ScreenLine changes the cells. Cells past a line's end count as blank,
 * so moving the cursor stores nothing. Edits that could cut a wide character call splitAt() first,
 * so no half is left alone. finish() comes last: it leaves the lines in place, and a second call
 * would append them again.
 */
#include "shell/text_screen.h"

#include <algorithm>
#include <utility>

namespace {

// Cell values past the last code point: the right half of a wide character, and a cell
// whose text (a character with the marks that joined it) is kept aside, by its number.
constexpr char32_t kWideTail = 0x110000;
// Must stay above kWideTail: join() and appendTo() tell a kept text from every other cell by this
// one bound.
constexpr char32_t kJoined = 0x200000;

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

// Both edges are split before the cell is stored. A narrow character written at column 4 over a
// wide one in 4 and 5 blanks both through splitAt(5), then fills 4.
void ScreenLine::write(std::size_t column, char32_t c, int width) {
    const std::size_t end = column + static_cast<std::size_t>(width);
    if (cells_.size() < end)
        cells_.resize(end, U' ');
    splitAt(column);
    splitAt(end);
    cells_[column] = c;
    if (width == 2)
        cells_[column + 1] = kWideTail;
}

// A column on the right half of a wide character means the character itself, so the mark goes to
// the left cell.
void ScreenLine::join(std::size_t column, char32_t mark) {
    if (column > 0 && column < cells_.size() && cells_[column] == kWideTail)
        --column;
    if (cells_.size() <= column)
        cells_.resize(column + 1, U' ');
    char32_t& cell = cells_[column];
    if (cell < kJoined) {
        std::string text;
        appendUtf8(text, cell);
        joined_.push_back(std::move(text));
        // For "e" followed by U+0301, the first kept text starts as "e", the cell becomes
        // 0x200000, and the text grows to the bytes 65 CC 81. Overwriting the cell leaves the text
        // in joined_, as removing it would shift the numbers other cells hold.
        cell = kJoined + static_cast<char32_t>(joined_.size() - 1);
    }
    appendUtf8(joined_[cell - kJoined], mark);
}

void ScreenLine::blank(std::size_t from, std::size_t to) {
    to = std::min(to, cells_.size());
    if (from >= to)
        return;
    splitAt(from);
    splitAt(to);
    std::fill(cells_.begin() + static_cast<std::ptrdiff_t>(from),
              cells_.begin() + static_cast<std::ptrdiff_t>(to), U' ');
}

void ScreenLine::blankToEnd(std::size_t from) {
    if (from >= cells_.size())
        return;
    splitAt(from);
    cells_.resize(from);
}

void ScreenLine::insertBlanks(std::size_t column, std::size_t count) {
    if (column >= cells_.size())
        return;
    splitAt(column);
    cells_.insert(column, count, U' ');
}

void ScreenLine::remove(std::size_t column, std::size_t count) {
    if (column >= cells_.size())
        return;
    // Limited before the splits, so that column + count can neither wrap around nor pass the end.
    count = std::min(count, cells_.size() - column);
    splitAt(column);
    splitAt(column + count);
    cells_.erase(column, count);
}

void ScreenLine::clear() {
    cells_.clear();
    joined_.clear();
}

bool ScreenLine::hasText() const {
    return cells_.find_first_not_of(U' ') != std::u32string::npos;
}

void ScreenLine::appendTo(std::string& out) const {
    // On a blank line the search gives npos, and adding 1 wraps it to 0, so nothing is appended.
    const std::size_t end = cells_.find_last_not_of(U' ') + 1;
    for (std::size_t i = 0; i < end; ++i) {
        const char32_t cell = cells_[i];
        if (cell < 0x80)
            out += static_cast<char>(cell);
        else if (cell >= kJoined)
            out += joined_[cell - kJoined];
        else if (cell != kWideTail)
            appendUtf8(out, cell);
    }
}

// Treats `column` as a boundary: a right half there means a character straddles it, and both its
// cells become spaces.
void ScreenLine::splitAt(std::size_t column) {
    if (column == 0 || column >= cells_.size() || cells_[column] != kWideTail)
        return;
    cells_[column - 1] = U' ';
    cells_[column] = U' ';
}

TextScreen::TextScreen(std::string* finished, std::size_t row, std::size_t column)
    : finished_(finished), lines_(kRows), row_(std::min(row, kRows - 1)), column_(column) {}

void TextScreen::write(char32_t c, int width) {
    if (width == 0) {
        if (column_ > 0)
            line().join(column_ - 1, c);
        return;
    }
    line().write(column_, c, width);
    column_ += static_cast<std::size_t>(width);
}

void TextScreen::backspace() {
    if (column_ > 0)
        --column_;
}

void TextScreen::tab() {
    constexpr std::size_t kTabStop = 8;
    // From column 5 this goes to 8, and from 8 to 16, as a tab on a stop moves to the next one.
    column_ = rightmost((column_ / kTabStop + 1) * kTabStop);
}

void TextScreen::index() {
    if (row_ + 1 < kRows)
        ++row_;
    else
        scrollUp();
}

void TextScreen::reverseIndex() {
    if (row_ > 0)
        --row_;
    else
        insertLines(1);
}

void TextScreen::up(std::size_t count) {
    row_ -= std::min(count, row_);
}

void TextScreen::down(std::size_t count) {
    // Limiting the count first keeps a huge one from wrapping the sum round to a small row.
    toRow(row_ + std::min(count, kRows));
}

void TextScreen::forward(std::size_t count) {
    column_ = rightmost(column_ + std::min(count, kColumns));
}

void TextScreen::back(std::size_t count) {
    column_ -= std::min(count, column_);
}

void TextScreen::toColumn(std::size_t column) {
    column_ = rightmost(column);
}

void TextScreen::toRow(std::size_t row) {
    row_ = std::min(row, kRows - 1);
}

void TextScreen::moveTo(std::size_t row, std::size_t column) {
    toRow(row);
    column_ = column;
}

void TextScreen::eraseInLine(unsigned mode) {
    if (mode == 0)
        line().blankToEnd(column_);
    else if (mode == 1)
        line().blank(0, column_ + 1);
    else if (mode == 2)
        line().clear();
}

void TextScreen::eraseInDisplay(unsigned mode) {
    if (mode > 2)
        return;
    for (std::size_t row = 0; row < kRows; ++row) {
        const bool erased = mode == 2 || (mode == 0 && row > row_) || (mode == 1 && row < row_);
        if (erased)
            line(row).clear();
    }
    // The cursor's own line is erased only in part for modes 0 and 1, so it is left to
    // eraseInLine().
    eraseInLine(mode);
}

void TextScreen::eraseCharacters(std::size_t count) {
    line().blank(column_, column_ + count);
}

void TextScreen::deleteCharacters(std::size_t count) {
    line().remove(column_, count);
}

void TextScreen::insertBlanks(std::size_t count) {
    line().insertBlanks(column_, std::min(count, kColumns));
}

// The lines from the cursor's down move by `count`; those pushed off the bottom are lost.
void TextScreen::insertLines(std::size_t count) {
    count = std::min(count, kRows - row_);
    // Goes from the bottom up so that no line is moved twice. With five rows, the cursor on row 1
    // and a count of 2, rows 4 and 2 swap, then 3 and 1; the lines pushed off end up in rows 1 and
    // 2, to be cleared.
    for (std::size_t row = kRows - 1; row >= row_ + count; --row)
        std::swap(line(row), line(row - count));
    for (std::size_t row = row_; row < row_ + count; ++row)
        line(row).clear();
}

void TextScreen::deleteLines(std::size_t count) {
    count = std::min(count, kRows - row_);
    for (std::size_t row = row_; row + count < kRows; ++row)
        std::swap(line(row), line(row + count));
    for (std::size_t row = kRows - count; row < kRows; ++row)
        line(row).clear();
}

void TextScreen::saveCursor() {
    savedRow_ = row_;
    savedColumn_ = column_;
}

void TextScreen::restoreCursor() {
    row_ = savedRow_;
    column_ = savedColumn_;
}

bool TextScreen::finish() {
    std::size_t rowsWithText = 0;
    for (std::size_t row = 0; row < kRows; ++row) {
        if (line(row).hasText())
            rowsWithText = row + 1;
    }
    for (std::size_t row = 0; row < rowsWithText; ++row)
        finishLine(line(row));
    // True when the cursor is below the last line with text, and also when there is no text at
    // all. Each line was given a line feed either way, so only this result tells the two endings
    // apart.
    return row_ >= rowsWithText;
}

void TextScreen::scrollUp() {
    finishLine(line(0));
    line(0).clear();
    // Moving the top makes the line just cleared the new bottom row, without moving the others.
    top_ = (top_ + 1) % kRows;
}

std::size_t TextScreen::rightmost(std::size_t target) const {
    // Moves to the left are not limited. Moves to the right stop at the last column, but writing
    // can take the cursor past it, and then they leave it where it is rather than pull it back.
    if (target <= column_)
        return target;
    return std::min(target, std::max(column_, kColumns - 1));
}

void TextScreen::finishLine(const ScreenLine& line) {
    if (finished_ == nullptr)
        return;
    line.appendTo(*finished_);
    *finished_ += '\n';
}
