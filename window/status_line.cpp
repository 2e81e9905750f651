#include "window/status_line.h"

#include "window/text_view_line.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

bool paletteIsDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < 128;
}

// Never wider than the wrap width, and as tall as the text at the width the line is given,
// which is less than the wrap width beside a scroll bar. Not fixed at the height of its size
// hint: that is the height at the wrap width, and a line held to it would show only the
// middle of its text at a smaller width.
QSizePolicy heightForWidthPolicy() {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    return policy;
}

class LabelLine final : public QLabel, public StatusLine {
  public:
    LabelLine(const QString& text, const QFont& font, LineColor color, int wrapWidth)
        : StatusLine(color), wrapWidth_(wrapWidth) {
        // First, so that no text is ever laid out in another font, which costs a font look-up.
        setFont(font);
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setWordWrap(true);
        // Selectable text gives the label a text document of its own, laid out once while
        // still empty in the application's font, before it is handed the line's: the first
        // such line of a process loads that font even when nothing shows text in it.
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setFocusPolicy(Qt::StrongFocus);
        setMaximumWidth(wrapWidth_);
        setSizePolicy(heightForWidthPolicy());
        QLabel::setText(text);
    }

    Kind kind() const override { return Kind::label; }
    QString text() const override { return QLabel::text(); }
    void setText(const QString& text) override {
        QLabel::setText(text);
        laidOutWidth_ = -1;
        updateGeometry();
    }
    void applyColor(const QPalette& against) override {
        QPalette own = palette();
        own.setColor(QPalette::WindowText, resolvedColor(color(), against));
        setPalette(own);
    }
    QColor shownColor() const override { return palette().color(QPalette::WindowText); }
    QWidget* widget() override { return this; }

    // Laid out at the wrap width, not at the narrow width a label would pick for itself; an
    // empty line keeps the height of one. A label lays its text out twice for each question,
    // and layouts ask often: the answer is kept until the text, the font or the width change.
    int heightForWidth(int width) const override {
        const int wraps = std::min(width, wrapWidth_);
        if (wraps != laidOutWidth_) {
            laidOutHeight_ = std::max(QLabel::heightForWidth(wraps), fontMetrics().height());
            laidOutWidth_ = wraps;
        }
        return laidOutHeight_;
    }
    QSize sizeHint() const override { return {wrapWidth_, heightForWidth(wrapWidth_)}; }
    QSize minimumSizeHint() const override { return {0, heightForWidth(wrapWidth_)}; }

  protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            laidOutWidth_ = -1;
        QLabel::changeEvent(event);
    }

    // This toolkit's label offers a menu only over a link; a line offers Copy anywhere, as a
    // text view does. Copying is the label's own, reached through its copy key.
    void contextMenuEvent(QContextMenuEvent* event) override {
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        const QString copyKey = QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText);
        QAction* copy = menu->addAction(tr("&Copy") + '\t' + copyKey, this, [this] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
            QCoreApplication::sendEvent(this, &press);
        });
        copy->setObjectName(QStringLiteral("edit-copy"));
        copy->setEnabled(hasSelectedText());
        QAction* all = menu->addAction(tr("Select All"), this,
                                       [this] { setSelection(0, int(QLabel::text().size())); });
        all->setObjectName(QStringLiteral("select-all"));
        menu->popup(event->globalPos());
    }

  private:
    const int wrapWidth_;
    mutable int laidOutWidth_ = -1;
    mutable int laidOutHeight_ = 0;
};

} // namespace

TextViewLine::TextViewLine(const QString& text, const QFont& font, LineColor color, int wrapWidth,
                           QSizePolicy::Policy vertical)
    : StatusLine(color), wrapWidth_(wrapWidth) {
    setFont(font);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFocusPolicy(Qt::StrongFocus);
    setTabChangesFocus(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document()->setDocumentMargin(0);
    viewport()->setAutoFillBackground(false);
    setMaximumWidth(wrapWidth_);
    QSizePolicy policy = heightForWidthPolicy();
    policy.setVerticalPolicy(vertical);
    setSizePolicy(policy);
    setPlainText(text);
}

void TextViewLine::setText(const QString& text) {
    setPlainText(text);
    updateGeometry();
}

void TextViewLine::applyColor(const QPalette& against) {
    QPalette own = palette();
    own.setColor(QPalette::Text, resolvedColor(color(), against));
    own.setColor(QPalette::Base, Qt::transparent);
    setPalette(own);
}

QColor TextViewLine::shownColor() const {
    return palette().color(QPalette::Text);
}

int TextViewLine::heightForWidth(int width) const {
    // The line shows the document at its own width: laid out here at that width, the
    // document is laid out once, not again when shown. Setting a width lays the whole
    // document out again, even the same width.
    const int wraps = std::min(width, wrapWidth_);
    if (document()->textWidth() != wraps)
        document()->setTextWidth(wraps);
    return int(std::ceil(document()->size().height()));
}

QSize TextViewLine::sizeHint() const {
    return {wrapWidth_, heightForWidth(wrapWidth_)};
}

QSize TextViewLine::minimumSizeHint() const {
    return {0, heightForWidth(wrapWidth_)};
}

StatusLine::Kind StatusLine::kindFor(const QString& text, const QFont& font, int wrapWidth) {
    // Laid out as a label lays it out: at the wrap width, breaking only between words, where
    // a word too long for a line runs past its end.
    QTextLayout layout(QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator), font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    Kind kind = Kind::label;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(wrapWidth);
        if (line.naturalTextWidth() > wrapWidth)
            kind = Kind::textView;
    }
    layout.endLayout();
    return kind;
}

StatusLine* StatusLine::make(const QString& text, const QFont& font, LineColor color,
                             int wrapWidth) {
    if (kindFor(text, font, wrapWidth) == Kind::label)
        return new LabelLine(text, font, color, wrapWidth);
    return new TextViewLine(text, font, color, wrapWidth);
}

QColor resolvedColor(LineColor color, const QPalette& palette) {
    switch (color) {
    case LineColor::label:
        break;
    case LineColor::secondaryLabel: {
        QColor dimmed = palette.color(QPalette::WindowText);
        dimmed.setAlphaF(paletteIsDark(palette) ? 0.55f : 0.5f);
        return dimmed;
    }
    case LineColor::systemRed:
        return paletteIsDark(palette) ? QColor(0xFF, 0x45, 0x3A) : QColor(0xFF, 0x3B, 0x30);
    }
    return palette.color(QPalette::WindowText);
}

} // namespace ui
