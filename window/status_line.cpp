#include "window/status_line.h"

#include <QAccessibleWidget>
#include <QFontDatabase>
#include <QMimeData>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

bool paletteIsDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < 128;
}

// The toolkit presents any text edit as a field to type in, read-only or not; a status line is
// read as what it looks like, a label, whose name is its text.
class LabelAccessible final : public QAccessibleWidget {
  public:
    explicit LabelAccessible(StatusLine* line) : QAccessibleWidget(line, QAccessible::StaticText) {}

    QString text(QAccessible::Text which) const override {
        if (which == QAccessible::Name)
            return static_cast<const StatusLine*>(widget())->text();
        return QAccessibleWidget::text(which);
    }
};

QAccessibleInterface* accessibleLine(const QString&, QObject* object) {
    auto* line = qobject_cast<StatusLine*>(object);
    // The command line is a text view to them, as it is to the user.
    if (line == nullptr || line->kind() != StatusLine::Kind::label)
        return nullptr;
    return new LabelAccessible(line);
}

// Joins what is on either side of it into one word, and shows nothing.
constexpr QChar kWordJoiner(0x2060);

// The toolkit breaks lines where Unicode allows, which is also after a hyphen or a slash
// ("curl -" / "fsLo"): a command read that way is misread. A word joiner at each such place
// leaves the spaces as the only places to break; a word longer than a line still breaks
// inside, as a line may when nothing else fits.
QString breakingOnlyAtSpaces(const QString& command) {
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, command);
    QString shown;
    qsizetype from = 0;
    for (qsizetype at = breaks.toNextBoundary(); at > 0 && at < command.size();
         at = breaks.toNextBoundary()) {
        shown += QStringView(command).sliced(from, at - from);
        if (!command.at(at - 1).isSpace())
            shown += kWordJoiner;
        from = at;
    }
    shown += QStringView(command).sliced(from);
    return shown;
}

QString withoutJoiners(QString text) {
    return text.remove(kWordJoiner);
}

class TerminalLine final : public StatusLine {
  public:
    TerminalLine(const QString& sentence, const QString& command, const QFont& font, int wrapWidth)
        : StatusLine(QString(), font, LineColor::text, wrapWidth, Kind::command) {
        QSizePolicy policy = sizePolicy();
        policy.setVerticalPolicy(QSizePolicy::Fixed);
        setSizePolicy(policy);
        QTextCursor end(document());
        end.insertText(sentence);
        QTextCharFormat monospace;
        QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        fixed.setPointSizeF(font.pointSizeF());
        monospace.setFont(fixed);
        end.insertBlock();
        end.insertText(breakingOnlyAtSpaces(command), monospace);
    }

    QString text() const override { return withoutJoiners(toPlainText()); }

  protected:
    // Copying, by the keyboard or the menu, gives the command as it is to be pasted.
    QMimeData* createMimeDataFromSelection() const override {
        auto* copied = new QMimeData;
        copied->setText(withoutJoiners(textCursor().selection().toPlainText()));
        return copied;
    }
};

} // namespace

StatusLine::StatusLine(const QString& text, const QFont& font, LineColor color, int wrapWidth,
                       Kind kind)
    : kind_(kind), color_(color), wrapWidth_(wrapWidth) {
    // Installed once however often it is asked.
    QAccessible::installFactory(accessibleLine);
    setFont(font);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A text edit's own focus (Tab and a click) and wrapping (at its width, at word boundaries,
    // inside a word only when the word is longer than a line) are what a line needs.
    setTabChangesFocus(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(0);
    viewport()->setAutoFillBackground(false);
    setMaximumWidth(wrapWidth_);
    // As tall as the text at the width the line is given, which is less than the wrap width
    // beside a scroll bar; a line held at its height at the wrap width would show only the
    // middle of its text there.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setPlainText(text);
    applyColor();
}

void StatusLine::setText(const QString& text) {
    setPlainText(text);
    updateGeometry();
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
}

void StatusLine::applyColor() {
    QPalette own = palette();
    own.setColor(QPalette::Text, resolvedColor(color_, own));
    own.setColor(QPalette::Base, Qt::transparent);
    // The same palette again changes nothing, and tells nobody.
    setPalette(own);
}

void StatusLine::changeEvent(QEvent* event) {
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColor();
}

int StatusLine::heightForWidth(int width) const {
    // Laid out here at the width the line is shown at, the document is not laid out again
    // when shown; setting a width lays it out again even when the width is the same.
    const int wraps = std::min(width, wrapWidth_);
    if (document()->textWidth() != wraps)
        document()->setTextWidth(wraps);
    return int(std::ceil(document()->size().height()));
}

QSize StatusLine::sizeHint() const {
    return {wrapWidth_, heightForWidth(wrapWidth_)};
}

QSize StatusLine::minimumSizeHint() const {
    return {0, heightForWidth(wrapWidth_)};
}

QColor resolvedColor(LineColor color, const QPalette& palette) {
    switch (color) {
    case LineColor::text:
        break;
    case LineColor::secondary: {
        QColor dimmed = palette.color(QPalette::WindowText);
        dimmed.setAlphaF(paletteIsDark(palette) ? 0.55f : 0.5f);
        return dimmed;
    }
    case LineColor::failure:
        return paletteIsDark(palette) ? QColor(0xFF, 0x45, 0x3A) : QColor(0xFF, 0x3B, 0x30);
    }
    return palette.color(QPalette::WindowText);
}

StatusLine* makeTerminalLine(const QString& sentence, const QString& command, const QFont& font,
                             int wrapWidth) {
    return new TerminalLine(sentence, command, font, wrapWidth);
}

} // namespace ui
