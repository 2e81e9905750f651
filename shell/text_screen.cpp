/*
 * Keeps a grid of text lines with a cursor and applies terminal-style writes, moves and erasures
 * to it. A line is a row of cells, each holding one character with its combining marks, and the
 * screen turns cursor positions into cell ranges on those lines. Lines that scroll off the top are
 * appended to the `finished_` string, and `finish` appends what is left, so it belongs after the
 * last change. Lines that are erased, deleted or pushed off the bottom never get there.
 */
#include "shell/text_screen.h"

#include <algorithm>
#include <utility>

namespace {

// What a cell holds where nothing was written, or it was erased.
const std::string kBlank = " ";

// An empty cell counts as written: it is the second half of a wide character. A space that was
// written equals a blank, so it does not count.
bool isWritten(const std::string& cell) {
    return cell != kBlank;
}

} // namespace

void ScreenLine::write(std::size_t column, std::string_view character, int width) {
    const std::size_t end = column + static_cast<std::size_t>(width);
    if (cells_.size() < end)
        cells_.resize(end, kBlank);
    // Overwriting half of a wide character must not leave the other half behind. With one on
    // columns 4 and 5, a narrow write at 5 first blanks both, then fills 5.
    splitAt(column);
    splitAt(end);
    cells_[column] = character;
    if (width == 2)
        cells_[column + 1].clear();
}

void ScreenLine::join(std::size_t column, std::string_view mark) {
    // On the second half of a wide character, the mark belongs to the cell before, which holds the
    // text.
    if (column > 0 && column < cells_.size() && cells_[column].empty())
        --column;
    if (cells_.size() <= column)
        cells_.resize(column + 1, kBlank);
    cells_[column] += mark;
}

void ScreenLine::blank(std::size_t from, std::size_t to) {
    to = std::min(to, cells_.size());
    if (from >= to)
        return;
    splitAt(from);
    splitAt(to);
    std::fill(cells_.begin() + static_cast<std::ptrdiff_t>(from),
              cells_.begin() + static_cast<std::ptrdiff_t>(to), kBlank);
}

void ScreenLine::insertBlanks(std::size_t column, std::size_t count) {
    if (column >= cells_.size())
        return;
    splitAt(column);
    cells_.insert(cells_.begin() + static_cast<std::ptrdiff_t>(column), count, kBlank);
}

void ScreenLine::remove(std::size_t column, std::size_t count) {
    if (column >= cells_.size())
        return;
    // Capped first, so that `column + count` cannot overflow or pass the end.
    count = std::min(count, cells_.size() - column);
    splitAt(column);
    splitAt(column + count);
    const auto first = cells_.begin() + static_cast<std::ptrdiff_t>(column);
    cells_.erase(first, first + static_cast<std::ptrdiff_t>(count));
}

bool ScreenLine::hasText() const {
    return std::any_of(cells_.begin(), cells_.end(), isWritten);
}

void ScreenLine::appendTo(std::string& out) const {
    // `base()` of the reverse search is just past the last written cell, so trailing blanks are
    // dropped and a blank line adds nothing.
    const auto end = std::find_if(cells_.rbegin(), cells_.rend(), isWritten).base();
    for (auto cell = cells_.begin(); cell != end; ++cell)
        out += *cell;
}

void ScreenLine::splitAt(std::size_t column) {
    if (column == 0 || column >= cells_.size() || !cells_[column].empty())
        return;
    cells_[column - 1] = kBlank;
    cells_[column] = kBlank;
}

TextScreen::TextScreen(std::string* finished, std::size_t row, std::size_t column)
    : finished_(finished), lines_(kRows), row_(std::min(row, kRows - 1)), column_(column) {}

void TextScreen::write(std::string_view character, int width) {
    if (width == 0) {
        if (column_ > 0)
            line().join(column_ - 1, character);
        return;
    }
    line().write(column_, character, width);
    column_ += static_cast<std::size_t>(width);
}

void TextScreen::backspace() {
    if (column_ > 0)
        --column_;
}

void TextScreen::tab() {
    constexpr std::size_t kTabStop = 8;
    // The next stop is always past the cursor: column 7 goes to 8, and 8 to 16.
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
    // Capping the count before adding keeps a huge one from wrapping around.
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
        line().blank(column_);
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
    // The cursor's own line is erased only in part for modes 0 and 1, so the loop leaves it to
    // this call.
    eraseInLine(mode);
}

void TextScreen::eraseCharacters(std::size_t count) {
    line().blank(column_, column_ + count);
}

void TextScreen::deleteCharacters(std::size_t count) {
    line().remove(column_, count);
}

void TextScreen::insertBlanks(std::size_t count) {
    // The cap bounds how far one request can grow the line.
    line().insertBlanks(column_, std::min(count, kColumns));
}

// The lines from the cursor's down move by `count`; those pushed off the bottom are lost.
void TextScreen::insertLines(std::size_t count) {
    count = std::min(count, kRows - row_);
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
    // True when the cursor is below the last line with text: with text on rows 0 and 1, row 2
    // gives true and row 1 false.
    return row_ >= rowsWithText;
}

void TextScreen::scrollUp() {
    finishLine(line(0));
    // Moving `top_` on makes this same line the bottom row, so it has to be empty by then.
    line(0).clear();
    top_ = (top_ + 1) % kRows;
}

std::size_t TextScreen::rightmost(std::size_t target) const {
    if (target <= column_)
        return target;
    // Writing does not wrap, so the cursor may already be past the last column; a move to the
    // right then leaves it there rather than pulling it back.
    return std::min(target, std::max(column_, kColumns - 1));
}

void TextScreen::finishLine(const ScreenLine& line) {
    if (finished_ == nullptr)
        return;
    line.appendTo(*finished_);
    *finished_ += '\n';
}
