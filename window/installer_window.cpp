#include "window/installer_window.h"

#include "app/final_lines.h"
#include "window/announcement.h"
#include "window/installer_window_system.h"
#include "window/main_thread.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>

namespace ui {

namespace {

// The window's width and least height with text of the platform's usual size.
constexpr int kWidth = 460;
constexpr int kHeight = 300;
constexpr QMargins kInsets{24, 22, 24, 22};
constexpr int kSpacing = 10;
// Text sizes at the usual default font.
constexpr double kHeadingSize = 17;
constexpr double kTitleSize = 14;
constexpr double kNoteSize = 12;
// Lines of output the details show before they scroll.
constexpr int kDetailsLines = 10;
// Before the window manager has framed the window its title bar's height is unknown; this
// much is kept free for it so that the window still fits on the screen.
constexpr int kAssumedFrame = 32;
// However little room the screen leaves, this much of the lines stays in sight.
constexpr int kLeastLinesHeight = 60;
// How often the time beside a running step is brought up to date; it shows whole seconds.
constexpr int kTickMs = 250;
constexpr int kCopiedMs = 2000;

constexpr const char* kTitle = "Install tovik";
constexpr const char* kCancelTitle = "Cancel";
constexpr const char* kCloseTitle = "Close";
constexpr const char* kCopyTitle = "Copy Command";
constexpr const char* kCopyLineTitle = "Copy Line";
constexpr const char* kCopiedTitle = "Copied";
constexpr const char* kPageTitle = "Open Download Page";
constexpr const char* kDetailsTitle = "Details";
constexpr const char* kTryAgainTitle = "Try Again";
constexpr const char* kBusyName = "Working";
// Each mark is one character and two spaces.
constexpr const char* kRunningMark = "\u2026  ";
constexpr const char* kDoneMark = "\u2713  ";
constexpr const char* kFailedMark = "\u2717  ";
constexpr const char* kLogPrefix = "Log: ";
// What assistive technologies are told of a step's end: its title, then one of these, then its
// note.
constexpr const char* kStepDoneWords = ": done.";
constexpr const char* kStepFailedWords = ": failed.";
// Before the buttons offered at the run's end.
constexpr const char* kButtonsWords = "Buttons:";

QString qtText(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Wider as the platform's text is larger than the usual default font, which the window's
// layout was drawn for; never narrower, and never wider than the screen.
int widthForText(const QWidget* window) {
    const double pixels = QFontInfo(QApplication::font()).pixelSize();
    const int wanted = int(std::lround(kWidth * std::max(1.0, pixels / system::usualDefaultSize)));
    const QScreen* shown = window->screen();
    return shown != nullptr ? std::min(wanted, shown->availableGeometry().width()) : wanted;
}

// A small text's own palette with the notes' grey, light or dark as the window is.
QPalette dimmed(QPalette own, const QPalette& window) {
    own.setColor(QPalette::WindowText, resolvedColor(LineColor::secondary, window));
    return own;
}

QString elapsedText(qint64 ms) {
    const qint64 seconds = ms / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

InstallerWindow::InstallerWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      width_(widthForText(this)), wrapWidth_(width_ - kInsets.left() - kInsets.right() - 2),
      layout_(new QVBoxLayout(this)), scroll_(new QScrollArea), linesLayout_(new QVBoxLayout),
      buttons_(new QHBoxLayout), cancel_(new QPushButton(kCancelTitle)) {
    setWindowTitle(kTitle);
    layout_->setContentsMargins(kInsets);
    layout_->setSpacing(kSpacing);

    auto* heading = new QLabel(system::heading);
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(fontOfSize(kHeadingSize, QFont::DemiBold));
    layout_->addWidget(heading);

    linesLayout_->setContentsMargins(0, 0, 0, 0);
    linesLayout_->setSpacing(kSpacing);
    linesLayout_->addStretch(1);
    auto* linesArea = new QWidget;
    linesArea->setLayout(linesLayout_);
    // The scroll bar shows only once the lines are taller than the screen has room for; the
    // lines are laid out again beside it.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    // The lines in it take the focus themselves, one by one.
    scroll_->setFocusPolicy(Qt::NoFocus);
    // The newest line is the one to see while the lines scroll.
    connect(scroll_->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this](int, int maximum) { scroll_->verticalScrollBar()->setValue(maximum); });
    scroll_->setWidget(linesArea);
    layout_->addWidget(scroll_);

    // The buttons stand at the trailing edge, Cancel and then Close last, where the eye
    // looks for the way out.
    buttons_->setSpacing(kSpacing);
    buttons_->addStretch(1);
    // Return never stops a run by accident. Shown with the first line: a run that ends before
    // any (and the process with it) never pays for a button's font.
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, &InstallerWindow::stopRequested);
    buttons_->addWidget(cancel_);
    cancel_->hide();
    layout_->addLayout(buttons_);
    layout_->addStretch(1);

    ticker_.setInterval(kTickMs);
    connect(&ticker_, &QTimer::timeout, this, &InstallerWindow::tick);

    // The window holds the focus itself until the user moves into it, so that no line shows
    // a text caret on its own; a click on the window takes it back. Tab passes it by.
    setFocusPolicy(Qt::ClickFocus);
    setFocus();
    fit();
    centre();
}

QFont InstallerWindow::fontOfSize(double designSize, QFont::Weight weight) const {
    QFont font = QApplication::font();
    const double scale = designSize / system::usualDefaultSize;
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * scale);
    else
        font.setPixelSize(int(std::lround(font.pixelSize() * scale)));
    font.setWeight(weight);
    return font;
}

StatusLine* InstallerWindow::newLine(const std::string& text, double size, LineColor color) const {
    return new StatusLine(qtText(text), fontOfSize(size), color, wrapWidth_);
}

StatusLine* InstallerWindow::addLine(QBoxLayout* layout, int at, StatusLine* line, int stretch) {
    layout->insertWidget(at, line, stretch, Qt::AlignLeft);
    // Tab goes through the lines before it reaches the buttons.
    QWidget::setTabOrder(line, cancel_);
    // Shown now, not on a later turn of the loop, so that fitting the window counts it.
    line->show();
    return line;
}

void InstallerWindow::stepStarted(std::size_t index, const std::string& title) {
    runOnMainSync([&] {
        // A step has begun: the run is under way until its end.
        awake_.hold();
        auto* row = new QHBoxLayout;
        row->setSpacing(kSpacing);
        linesLayout_->insertLayout(linesLayout_->count() - 1, row);
        StatusLine* line = newLine(kRunningMark + title, kTitleSize, LineColor::text);
        steps_.push_back({index, title, row, addLine(row, -1, line, 1)});
        startClock(row);
        cancel_->show();
        fit();
    });
}

void InstallerWindow::stepProgress(std::size_t, const std::string& text) {
    runOnMainSync([&] {
        ShownStep& step = steps_.back();
        if (step.progress == nullptr)
            step.progress = addProgressLine();
        // Beside a scroll bar the lines have less room than the wrap width.
        const int viewport = scroll_->viewport()->width();
        const int room = viewport > 0 ? std::min(wrapWidth_, viewport) : wrapWidth_;
        step.progress->setText(
            QFontMetrics(step.progress->font()).elidedText(qtText(text), Qt::ElideRight, room));
        fit();
    });
}

QLabel* InstallerWindow::addProgressLine() {
    auto* line = new QLabel;
    line->setTextFormat(Qt::PlainText);
    line->setFont(fontOfSize(kNoteSize));
    line->setPalette(dimmed(line->palette(), palette()));
    // Under the running step's row, which is the last so far.
    linesLayout_->insertWidget(linesLayout_->count() - 1, line);
    line->show();
    return line;
}

void InstallerWindow::stepEnded(std::size_t, bool ok, const std::string& note) {
    runOnMainSync([&] {
        ShownStep& step = steps_.back();
        stopClock();
        // The note takes its place.
        delete step.progress;
        step.progress = nullptr;
        step.line->setText(qtText((ok ? kDoneMark : kFailedMark) + step.title));
        StatusLine* noteLine =
            newLine(note, kNoteSize, ok ? LineColor::secondary : LineColor::failure);
        step.note = addLine(linesLayout_, linesLayout_->count() - 1, noteLine);
        fit();
        announce(this, qtText(step.title + (ok ? kStepDoneWords : kStepFailedWords) +
                              (note.empty() ? "" : " " + note)));
    });
}

void InstallerWindow::runEnded(const RunEnd& end) {
    runOnMainSync([&] { showRunEnd(end); });
}

void InstallerWindow::retryingFrom(std::size_t index) {
    runOnMainSync([&] {
        // The steps are shown in the run's order: those from the failed one on are the last.
        while (!steps_.empty() && steps_.back().index >= index) {
            const ShownStep& step = steps_.back();
            delete step.note;
            delete step.progress;
            delete step.line;
            delete step.row;
            steps_.pop_back();
        }
        takeAwayActionsAfterRun();
        fit();
    });
}

void InstallerWindow::startClock(QHBoxLayout* row) {
    clock_ = new QLabel(elapsedText(0));
    clock_->setFont(fontOfSize(kNoteSize));
    clock_->setAccessibleName(kBusyName);
    clock_->setPalette(dimmed(clock_->palette(), palette()));
    clockSince_.start();
    row->addWidget(clock_, 0, Qt::AlignVCenter);
    clock_->show();
    ticker_.start();
}

void InstallerWindow::stopClock() {
    ticker_.stop();
    // Gone from its row with it.
    delete clock_;
    clock_ = nullptr;
}

void InstallerWindow::tick() {
    clock_->setText(elapsedText(clockSince_.elapsed()));
}

void InstallerWindow::showRunEnd(const RunEnd& end) {
    if (!running_)
        return;
    running_ = false;
    awake_.release();
    allDone_ = end.allDone();
    StatusLine* final =
        !end.terminalCommand.empty()
            ? makeTerminalLine(qtText(final_lines::aboveCommand(end, final_lines::windowNotFinished,
                                                                final_lines::windowOrInTerminal)),
                               qtText(end.terminalCommand), fontOfSize(kNoteSize), wrapWidth_)
            : newLine(end.allDone() ? final_lines::windowDone : final_lines::firstOfAll(end),
                      kNoteSize, LineColor::text);
    // Above the buttons, out of the scroll area: always in sight.
    afterRun_.push_back(addLine(layout_, layout_->indexOf(scroll_) + 1, final));
    StatusLine* advice = end.pathAdvice ? makePathAdviceLine(*end.pathAdvice) : nullptr;
    if (advice)
        afterRun_.push_back(addLine(layout_, layout_->indexOf(final) + 1, advice));
    if (closesWhenRunEnds_) {
        accept();
        return;
    }
    offerActionsAfterRun(end);
    fit();
    announceRunEnd(*final, advice);
}

void InstallerWindow::announceRunEnd(const StatusLine& finalLine, const StatusLine* advice) {
    QStringList offered;
    for (const QWidget* after : afterRun_)
        if (const auto* button = qobject_cast<const QPushButton*>(after))
            offered.append(button->text());
    // The command for Terminal stands on a line of its own; a sentence runs on.
    QString message = finalLine.text().replace(u'\n', u' ');
    if (advice)
        message += u' ' + advice->text().replace(u'\n', u' ');
    if (!offered.isEmpty())
        message += u' ' + QString::fromUtf8(kButtonsWords) + u' ' + offered.join(u", ") + u'.';
    announce(this, message);
}

void InstallerWindow::offerActionsAfterRun(const RunEnd& end) {
    const QWidget* focus = focusWidget();
    const bool focusFree = focus == nullptr || focus == this || focus == cancel_;
    // Each is made only now, when it is offered, and stands before Close.
    const auto offer = [this](const char* title) {
        auto* button = new QPushButton(title);
        // Return and Enter press Close, wherever the focus is.
        button->setAutoDefault(false);
        buttons_->insertWidget(buttons_->indexOf(cancel_), button);
        button->show();
        afterRun_.push_back(button);
        return button;
    };
    // Puts the text on the clipboard and says so for a moment.
    const auto offerCopy = [&offer](const char* title, const std::string& text) {
        QPushButton* copy = offer(title);
        // Saying "Copied" leaves it as wide as it was.
        copy->setMinimumWidth(copy->sizeHint().width());
        connect(copy, &QPushButton::clicked, copy, [copy, title, copied = qtText(text)] {
            QGuiApplication::clipboard()->setText(copied);
            copy->setText(kCopiedTitle);
            QTimer::singleShot(kCopiedMs, copy, [copy, title] { copy->setText(title); });
        });
    };
    if (end.pathAdvice && !end.pathAdvice->lineToAdd.empty())
        offerCopy(kCopyLineTitle, end.pathAdvice->lineToAdd);
    if (!end.allDone()) {
        if (!end.terminalCommand.empty()) {
            offerCopy(kCopyTitle, end.terminalCommand);
        } else if (end.openDownloadPage) {
            // Where the command for Terminal would fetch the same script again.
            connect(offer(kPageTitle), &QPushButton::clicked, this,
                    [open = end.openDownloadPage] { open(); });
        }
        // Shows the details, or hides them again.
        QPushButton* details = offer(kDetailsTitle);
        QWidget* panel = makeDetails(end);
        connect(details, &QPushButton::clicked, this, [this, panel] {
            panel->setVisible(!panel->isVisible());
            fit();
        });
        if (end.tryAgain) {
            QPushButton* tryAgain = offer(kTryAgainTitle);
            connect(tryAgain, &QPushButton::clicked, this, [tryAgain, again = end.tryAgain] {
                // Pressed once: the runner takes it from here and takes the button away.
                tryAgain->setEnabled(false);
                again();
            });
        }
    }
    QPushButton* close = offer(kCloseTitle);
    close->setAutoDefault(true);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    cancel_->hide();
    if (focusFree)
        close->setFocus();
}

StatusLine* InstallerWindow::makePathAdviceLine(const PathAdvice& advice) const {
    const std::string sentence = final_lines::pathAdviceSentence(advice);
    if (advice.lineToAdd.empty())
        return newLine(sentence, kNoteSize, LineColor::text);
    return makeTerminalLine(qtText(sentence), qtText(advice.lineToAdd), fontOfSize(kNoteSize),
                            wrapWidth_);
}

QWidget* InstallerWindow::makeDetails(const RunEnd& end) {
    auto* panel = new QWidget;
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing / 2);
    QFont monospace = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    monospace.setPointSizeF(fontOfSize(kNoteSize).pointSizeF());
    auto* details = new QPlainTextEdit;
    details->setFont(monospace);
    details->setReadOnly(true);
    details->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    details->setTabChangesFocus(true);
    details->setAccessibleName(kDetailsTitle);
    details->setPlainText(qtText(end.details));
    const int frame = 2 * details->frameWidth() + 2 * int(details->document()->documentMargin());
    details->setFixedHeight(QFontMetrics(monospace).lineSpacing() * kDetailsLines + frame);
    column->addWidget(details);
    if (!end.logPath.empty())
        column->addWidget(newLine(kLogPrefix + end.logPath, kNoteSize, LineColor::secondary), 0,
                          Qt::AlignLeft);
    panel->hide();
    // Under the final line, above the buttons.
    layout_->insertWidget(layout_->indexOf(buttons_), panel);
    afterRun_.push_back(panel);
    return panel;
}

void InstallerWindow::takeAwayActionsAfterRun() {
    cancel_->show();
    for (QWidget* action : afterRun_) {
        // The keyboard stays with the buttons rather than falling to the first line of text.
        if (action->isAncestorOf(focusWidget()))
            cancel_->setFocus();
        action->hide();
        // Later: Try Again may be the very button whose press brought us here.
        action->deleteLater();
    }
    afterRun_.clear();
    if (focusWidget() == nullptr)
        setFocus();
    running_ = true;
    allDone_ = false;
}

void InstallerWindow::reject() {
    // Escape ends nothing while the run goes on; Cancel and the close box stop it.
    if (!running_)
        QDialog::reject();
}

void InstallerWindow::closeEvent(QCloseEvent* event) {
    if (!running_) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    emit stopRequested();
}

void InstallerWindow::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        fit();
}

void InstallerWindow::fit() {
    const int linesHeight =
        std::max(0, linesLayout_->totalHeightForWidth(width_ - kInsets.left() - kInsets.right()));
    scroll_->setFixedHeight(linesHeight);
    const auto needed = [this] {
        return layout_->hasHeightForWidth() ? layout_->totalHeightForWidth(width_)
                                            : layout_->totalSizeHint().height();
    };
    int height = std::max(kHeight, needed());
    if (const int room = roomOnScreen(); height > room) {
        scroll_->setFixedHeight(std::max(kLeastLinesHeight, linesHeight - (height - room)));
        height = std::max(kHeight, needed());
    }
    if (size() == QSize(width_, height))
        return;
    setFixedSize(width_, height);
    if (isVisible())
        centre();
}

int InstallerWindow::roomOnScreen() const {
    const QScreen* shown = screen();
    if (shown == nullptr)
        return INT_MAX;
    const int frame = std::max(kAssumedFrame, frameGeometry().height() - geometry().height());
    return shown->availableGeometry().height() - frame;
}

void InstallerWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The window manager may have placed the window before its growth reached it.
    const QScreen* shown = screen();
    if (isVisible() && shown != nullptr && !shown->availableGeometry().contains(frameGeometry()))
        centre();
}

void InstallerWindow::centre() {
    const QScreen* shown = screen();
    if (shown == nullptr)
        return;
    const QRect area = shown->availableGeometry();
    const QSize frame(frameGeometry().width(),
                      std::max(frameGeometry().height(), height() + kAssumedFrame));
    // Centred across, and a little above the middle, where the eye expects a dialog.
    move(area.x() + (area.width() - frame.width()) / 2,
         area.y() + std::max(0, (area.height() - frame.height()) / 3));
}

} // namespace ui
