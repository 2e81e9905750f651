// A status line shown in a read-only text view: the kind for a text with a word too long for
// a line, which it breaks inside that word only, and the ground the final line with the
// command for Terminal is built on.
#pragma once

#include "window/status_line.h"

#include <QSizePolicy>
#include <QTextEdit>

namespace ui {

class TextViewLine : public QTextEdit, public StatusLine {
  public:
    // As tall as its text at the width it is given (vertical: how the layout may stretch it).
    TextViewLine(const QString& text, const QFont& font, LineColor color, int wrapWidth,
                 QSizePolicy::Policy vertical = QSizePolicy::Preferred);

    Kind kind() const override { return Kind::textView; }
    QString text() const override { return toPlainText(); }
    void setText(const QString& text) override;
    void applyColor(const QPalette& against) override;
    QColor shownColor() const override;
    QWidget* widget() override { return this; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  private:
    const int wrapWidth_;
};

} // namespace ui
