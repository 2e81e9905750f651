// One status line of the installer window: a read-only text view, so that a word longer than
// a line (a digest, a path) breaks inside rather than running past the window's edge.
#pragma once

#include <QColor>
#include <QString>
#include <QTextEdit>

namespace ui {

// The lines' colours, resolved against the window's light or dark palette: the palette's text
// colour; that colour dimmed, for what is secondary (a step's note and its latest output, the
// log's place); and red, for what failed. They are the colours a Mac gives labels, secondary
// labels and errors.
enum class LineColor { text, secondary, failure };

// Plain text (never markup) in one of the line colours (its palette's text colour), wrapping at
// word boundaries and inside a word only when the word is longer than a line (the wrap width: the
// widest a line is laid out, which follows the window's width), as tall as its text at the width it
// is given, selectable with the mouse and the keyboard, reached with Tab, and copied exactly as it
// stands. Assistive technologies meet it as a label, as they meet the heading.
class StatusLine : public QTextEdit {
    Q_OBJECT

  public:
    // The command line is the final line after a run that did not finish, or the line for a
    // start-up file after Done (makeTerminalLine); every other line is a label.
    enum class Kind { label, command };

    StatusLine(const QString& text, const QFont& font, LineColor color, int wrapWidth,
               Kind kind = Kind::label);

    Kind kind() const { return kind_; }
    virtual QString text() const { return toPlainText(); }
    void setText(const QString& text);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    // The line's colour follows the light or dark palette it inherits.
    void changeEvent(QEvent* event) override;

  private:
    // Resolved against the line's own palette, which is the window's but for the text colour.
    void applyColor();

    // Known from the start, however early assistive technologies ask.
    const Kind kind_;
    const LineColor color_;
    const int wrapWidth_;
};

// The colour a line colour stands for under a palette: light or dark by its window colour.
QColor resolvedColor(LineColor color, const QPalette& palette);

// The final line after a run that did not finish: a sentence, and under it the command for
// Terminal (or, after Done, the line to add to a start-up file) in a monospace font, wrapped only
// at its spaces (inside a word only when the word is longer than a line). One line to assistive
// technologies, as to the user; whatever is copied out of it is the text exactly. Its widget
// belongs to whoever it is given to. text() is the sentence, a line break, and the command.
StatusLine* makeTerminalLine(const QString& sentence, const QString& command, const QFont& font,
                             int wrapWidth);

} // namespace ui
