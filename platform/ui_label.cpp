// Labels drawn with the toolkit's text layout engine, so that wrapping can also break inside
// a word (a long path or digest) instead of cutting it off, and selection copies the text as
// it stands.
#include "platform/ui_qt.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace platform {

// The text laid out for its font, kept until the text or font changes. Every width that fits
// the widest line shares the same unbroken lines; only a narrower width lays it out again.
struct LabelWidget::Layout {
    QTextLayout text;
    int natural = 0;
    int brokenAt = -1;
    int height = 0;
    qreal widest = 0;
};

namespace {

// Wide enough for any line, small enough for the text engine's fixed-point widths.
constexpr int kUnlimited = 1 << 20;

bool changesColours(QEvent::Type type) {
    return type == QEvent::PaletteChange || type == QEvent::ApplicationPaletteChange ||
           type == QEvent::ThemeChange;
}

} // namespace

LabelWidget::LabelWidget(const QString& text, bool wrapping) : wrapping_(wrapping) {
    // A label starts in the application font, the toolkit's system font.
    setText(text);
    applyColor();
    if (wrapping_) {
        setCursor(Qt::IBeamCursor);
        setFocusPolicy(Qt::ClickFocus);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

LabelWidget::~LabelWidget() = default;

void LabelWidget::setText(const QString& text) {
    text_ = text;
    anchor_ = cursor_ = 0;
    setAccessibleName(text);
    invalidate();
}

void LabelWidget::setColor(Color color) {
    color_ = color;
    applyColor();
}

void LabelWidget::setMaxLayoutWidth(int width) {
    if (width == maxLayoutWidth_)
        return;
    maxLayoutWidth_ = width;
    // The laid-out text stays: widths are clamped when the lines are asked for.
    updateGeometry();
    update();
}

void LabelWidget::invalidate() {
    layout_.reset();
    updateGeometry();
    update();
}

void LabelWidget::applyColor() {
    QPalette own = palette();
    own.setColor(QPalette::WindowText, resolvedColor(color_));
    setPalette(own);
}

// Lays the text out again in lines of at most `width`.
void LabelWidget::breakLines(Layout& layout, int width) const {
    layout.text.beginLayout();
    qreal y = 0;
    qreal widest = 0;
    for (QTextLine line = layout.text.createLine(); line.isValid();
         line = layout.text.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.text.endLayout();
    layout.brokenAt = width;
    layout.widest = widest;
    // An empty label still takes one line, so an empty note keeps its place.
    layout.height = std::max(int(std::ceil(y)), QFontMetrics(font()).height());
}

LabelWidget::Layout& LabelWidget::laidOut() const {
    if (layout_)
        return *layout_;
    layout_ = std::make_unique<Layout>();
    QString shown = text_;
    // Same length, so positions in the layout are positions in the text.
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout_->text.setText(shown);
    layout_->text.setFont(font());
    QTextOption option;
    option.setWrapMode(wrapping_ ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout_->text.setTextOption(option);
    layout_->text.setCacheEnabled(true);
    breakLines(*layout_, kUnlimited);
    layout_->natural = int(std::ceil(layout_->widest)) + 1;
    return *layout_;
}

const LabelWidget::Layout& LabelWidget::layoutFor(int width) const {
    Layout& layout = laidOut();
    if (!wrapping_)
        width = kUnlimited;
    else if (maxLayoutWidth_ > 0)
        width = std::min(width, maxLayoutWidth_);
    width = std::max(width, 1);
    // Nothing breaks differently once the widest line fits.
    if (width >= layout.natural)
        width = kUnlimited;
    if (layout.brokenAt != width)
        breakLines(layout, width);
    return layout;
}

int LabelWidget::naturalWidth() const {
    return laidOut().natural;
}

QSize LabelWidget::sizeHint() const {
    // As wide as the longest line, up to the preferred maximum width when wrapping.
    const int natural = naturalWidth();
    const int width =
        wrapping_ && maxLayoutWidth_ > 0 ? std::min(natural, maxLayoutWidth_) : natural;
    return {width, heightForWidth(width)};
}

QSize LabelWidget::minimumSizeHint() const {
    return sizeHint();
}

int LabelWidget::heightForWidth(int width) const {
    return layoutFor(width).height;
}

int LabelWidget::widestLine() const {
    return int(std::ceil(layoutFor(width()).widest));
}

QString LabelWidget::selectedText() const {
    return text_.mid(std::min(anchor_, cursor_), std::abs(cursor_ - anchor_));
}

void LabelWidget::selectAll() {
    if (!selectable())
        return;
    anchor_ = 0;
    cursor_ = int(text_.size());
    update();
}

int LabelWidget::cursorAt(QPointF position) const {
    const QTextLayout& text = layoutFor(width()).text;
    for (int i = 0; i < text.lineCount(); ++i) {
        const QTextLine line = text.lineAt(i);
        if (position.y() < line.y() + line.height() || i == text.lineCount() - 1)
            return line.xToCursor(position.x());
    }
    return 0;
}

void LabelWidget::copy(bool toSelectionBuffer) const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (toSelectionBuffer && !clipboard->supportsSelection())
        return;
    if (!selectedText().isEmpty())
        clipboard->setText(selectedText(),
                           toSelectionBuffer ? QClipboard::Selection : QClipboard::Clipboard);
}

void LabelWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    QList<QTextLayout::FormatRange> selections;
    if (cursor_ != anchor_) {
        QTextLayout::FormatRange selected;
        selected.start = std::min(anchor_, cursor_);
        selected.length = std::abs(cursor_ - anchor_);
        selected.format.setBackground(palette().brush(QPalette::Highlight));
        selected.format.setForeground(palette().brush(QPalette::HighlightedText));
        selections.append(selected);
    }
    layoutFor(width()).text.draw(&painter, QPointF(0, 0), selections);
}

void LabelWidget::mousePressEvent(QMouseEvent* event) {
    if (!selectable() || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    anchor_ = cursor_ = cursorAt(event->position());
    update();
}

void LabelWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!selectable() || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    cursor_ = cursorAt(event->position());
    update();
}

void LabelWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (selectable() && event->button() == Qt::LeftButton)
        copy(true);
    QWidget::mouseReleaseEvent(event);
}

void LabelWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!selectable() || event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    const int at = cursorAt(event->position());
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text_);
    words.setPosition(at);
    anchor_ =
        words.isAtBoundary() && words.boundaryReasons().testFlag(QTextBoundaryFinder::StartOfItem)
            ? at
            : int(std::max<qsizetype>(0, words.toPreviousBoundary()));
    words.setPosition(at);
    const qsizetype end = words.toNextBoundary();
    cursor_ = end < 0 ? int(text_.size()) : int(end);
    copy(true);
    update();
}

void LabelWidget::keyPressEvent(QKeyEvent* event) {
    if (selectable() && event->matches(QKeySequence::Copy))
        copy(false);
    else if (selectable() && event->matches(QKeySequence::SelectAll))
        selectAll();
    else
        QWidget::keyPressEvent(event);
}

void LabelWidget::contextMenuEvent(QContextMenuEvent* event) {
    if (!selectable()) {
        QWidget::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    QAction* copyAction = menu.addAction(tr("Copy"), this, [this] { copy(false); });
    copyAction->setEnabled(cursor_ != anchor_);
    menu.addAction(tr("Select All"), this, [this] { selectAll(); });
    menu.exec(event->globalPos());
}

void LabelWidget::focusOutEvent(QFocusEvent* event) {
    // Selecting elsewhere ends this selection; opening the context menu does not.
    if (event->reason() != Qt::PopupFocusReason && cursor_ != anchor_) {
        anchor_ = cursor_ = 0;
        update();
    }
    QWidget::focusOutEvent(event);
}

void LabelWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        invalidate();
    // Comparing first stops the palette change that applyColor itself causes.
    if (changesColours(event->type()) &&
        palette().color(QPalette::WindowText) != resolvedColor(color_))
        applyColor();
    QWidget::changeEvent(event);
}

} // namespace platform
