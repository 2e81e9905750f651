// The toolkit side of the UI layer: which widget stands behind a platform view or window.
// Only platform/ and tests that inspect widgets include this header.
#pragma once

#include "platform/ui.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace platform {

struct View::Impl {
    QPointer<QWidget> widget;
};

struct Window::Impl {
    QPointer<QWidget> widget;
};

inline QWidget* widgetOf(const View& view) {
    return view.impl().widget;
}
inline QWidget* widgetOf(const Window& window) {
    return window.impl().widget;
}

// The widget behind a Label: plain text (never markup) in one semantic colour. A wrapping
// label breaks its lines between words, and inside a word too long for a line, so no text is
// ever cut off; its text can be selected with the mouse and copied unchanged. A one-line
// label keeps to one line and cannot be selected.
class LabelWidget final : public QWidget {
  public:
    LabelWidget(const QString& text, bool wrapping);
    ~LabelWidget() override;

    QString text() const { return text_; }
    void setText(const QString& text);
    bool wraps() const { return wrapping_; }
    bool selectable() const { return wrapping_; }
    void setColor(Color color);
    // 0: no limit.
    void setMaxLayoutWidth(int width);
    int maxLayoutWidth() const { return maxLayoutWidth_; }

    QString selectedText() const;
    void selectAll();
    // The widest laid-out line at the label's current width.
    int widestLine() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return wrapping_; }
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    struct Layout;
    // The layout for the current text and font, made on first use with unbroken lines.
    Layout& laidOut() const;
    void breakLines(Layout& layout, int width) const;
    const Layout& layoutFor(int width) const;
    int naturalWidth() const;
    void invalidate();
    void applyColor();
    int cursorAt(QPointF position) const;
    void copy(bool toSelectionBuffer) const;

    QString text_;
    bool wrapping_;
    Color color_ = Color::label;
    int maxLayoutWidth_ = 0;
    int anchor_ = 0;
    int cursor_ = 0;
    mutable std::unique_ptr<Layout> layout_;
};

// The colour a semantic colour stands for under the application's current palette.
QColor resolvedColor(Color color);

// Lets the window holding the widget grow to fit content that needs more height.
void fitWindowToContent(QWidget* widget);

// True on the thread that runs the event loop (or when there is no application yet).
bool isMainThread();

} // namespace platform
