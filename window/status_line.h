// One status line of the installer window, in either of two stock widgets behind one face:
// a label while every word of its text fits on a line, else a read-only text view that can
// also break inside a word. A label costs a start much less than a text view, and nearly every
// line is one.
#pragma once

#include <QColor>
#include <QString>

class QFont;
class QPalette;
class QWidget;

namespace ui {

// Semantic colours, resolved against the window's light or dark palette: AppKit's label,
// secondary label and system red.
enum class LineColor { label, secondaryLabel, systemRed };

// Plain text (never markup) in one of the line colours, wrapping at word boundaries and
// inside a word only when the word is longer than a line (the wrap width: the widest a line
// is laid out, which follows the window's width), as tall as its text, selectable
// with the mouse and the keyboard, reached with Tab, and copied exactly as it stands.
class StatusLine {
  public:
    // The command line is the final line after a run that did not finish (window/
    // terminal_line.h); it is never made by make().
    enum class Kind { label, textView, command };

    // The kind of line that shows the text in the font: a label unless a word is too long.
    static Kind kindFor(const QString& text, const QFont& font, int wrapWidth);
    // A new line of that kind; its widget belongs to whoever it is given to.
    static StatusLine* make(const QString& text, const QFont& font, LineColor color, int wrapWidth);

    virtual ~StatusLine() = default;
    StatusLine(const StatusLine&) = delete;
    StatusLine& operator=(const StatusLine&) = delete;

    virtual Kind kind() const = 0;
    virtual QString text() const = 0;
    // Only for a text of this line's kind (kindFor); else the line is made anew.
    virtual void setText(const QString& text) = 0;
    LineColor color() const { return color_; }
    // Resolves the line's colour against the palette it is given (the window's).
    virtual void applyColor(const QPalette& against) = 0;
    // The colour the text is drawn in now.
    virtual QColor shownColor() const = 0;
    virtual QWidget* widget() = 0;
    const QWidget* widget() const { return const_cast<StatusLine*>(this)->widget(); }

  protected:
    explicit StatusLine(LineColor color) : color_(color) {}

  private:
    LineColor color_;
};

// The colour a line colour stands for under a palette: light or dark by its window colour.
QColor resolvedColor(LineColor color, const QPalette& palette);

} // namespace ui
