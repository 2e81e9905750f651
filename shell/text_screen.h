// The lines a terminal shows for a command's output, and the cursor on them: what shown text
// (shell/shown_text.h) draws its characters on and moves about in. No line ever wraps; the
// last kRows lines are a screen the cursor can go back to, and a line that scrolls off the
// top is finished and goes out as text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One line as cells, one a column: the UTF-8 text of a character with the marks that joined
// it, or nothing for the right half of a wide character. A space stands for what was never
// written or was erased.
class ScreenLine {
  public:
    void write(std::size_t column, std::string_view character, int width);
    // A zero-width character onto the cell at the column (a wide character's, if it is its
    // right half).
    void join(std::size_t column, std::string_view mark);
    // Spaces from `from` up to `to` (not included), or to the end of the line.
    void blank(std::size_t from, std::size_t to = SIZE_MAX);
    void insertBlanks(std::size_t column, std::size_t count);
    void remove(std::size_t column, std::size_t count);
    void clear() { cells_.clear(); }
    bool hasText() const;
    // The line's text without its trailing spaces, added to `out`.
    void appendTo(std::string& out) const;

  private:
    // A wide character cut at the column loses its other half too.
    void splitAt(std::size_t column);

    std::vector<std::string> cells_;
};

class TextScreen {
  public:
    // Lines taller than any screen the output is read on, for multi-line progress.
    static constexpr std::size_t kRows = 256;
    // How far right the cursor can be sent (CSI C, G, tab, REP): a screen this wide. Text
    // written past it goes on, as nothing wraps.
    static constexpr std::size_t kColumns = 1000;

    // Lines that scroll off go to `finished`, each ended by a line feed; with nothing, they
    // are dropped, as the alternate screen's are. The cursor starts at the row and column given.
    explicit TextScreen(std::string* finished, std::size_t row = 0, std::size_t column = 0);

    // A character's UTF-8 text, `width` columns wide.
    void write(std::string_view character, int width);

    void carriageReturn() { column_ = 0; }
    void backspace();
    void tab();
    // Down a line, scrolling at the bottom; up a line, scrolling down at the top.
    void index();
    void reverseIndex();
    void up(std::size_t count);
    void down(std::size_t count);
    void forward(std::size_t count);
    void back(std::size_t count);
    void toColumn(std::size_t column);
    void toRow(std::size_t row);
    void moveTo(std::size_t row, std::size_t column);

    // 0: from the cursor on, 1: up to the cursor, 2: all.
    void eraseInLine(unsigned mode);
    void eraseInDisplay(unsigned mode);
    void eraseCharacters(std::size_t count);
    void deleteCharacters(std::size_t count);
    void insertBlanks(std::size_t count);
    void insertLines(std::size_t count);
    void deleteLines(std::size_t count);

    void saveCursor();
    void restoreCursor();

    std::size_t row() const { return row_; }
    std::size_t column() const { return column_; }

    // The lines on the screen down to the last with text to `finished`. Whether the cursor
    // stands below that line, where a terminal would go on with a line of its own.
    bool finish();

  private:
    ScreenLine& line(std::size_t row) { return lines_[(top_ + row) % kRows]; }
    ScreenLine& line() { return line(row_); }
    void scrollUp();
    std::size_t rightmost(std::size_t target) const;

    void finishLine(const ScreenLine& line);

    std::string* finished_;
    // The screen's rows, the top one at top_: a line that scrolls off makes room for the
    // next, its storage kept.
    std::vector<ScreenLine> lines_;
    std::size_t top_ = 0;
    std::size_t row_ = 0;
    std::size_t column_ = 0;
    std::size_t savedRow_ = 0;
    std::size_t savedColumn_ = 0;
};
