#include "window/terminal_line.h"

#include <QFontDatabase>
#include <QMimeData>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocumentFragment>

namespace ui {

namespace {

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
        : StatusLine(QString(), font, LineColor::label, wrapWidth, Kind::command) {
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

StatusLine* makeTerminalLine(const QString& sentence, const QString& command, const QFont& font,
                             int wrapWidth) {
    return new TerminalLine(sentence, command, font, wrapWidth);
}

} // namespace ui
