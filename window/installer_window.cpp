#include "window/installer_window.h"

#include "app/exit_status.h"
#include "app/final_lines.h"
#include "window/main_thread.h"
#include "window/terminal_line.h"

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
#ifdef __APPLE__
constexpr const char* kHeading = "Setting up tovik on this Mac";
#else
constexpr const char* kHeading = "Setting up tovik on this computer";
#endif
constexpr const char* kCancelTitle = "Cancel";
constexpr const char* kCloseTitle = "Close";
constexpr const char* kCopyTitle = "Copy Command";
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

QString qtText(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Wider as the platform's text is larger than the usual default font, which the window's
// layout was drawn for; never narrower, and never wider than the screen.
int widthForText(const QWidget* window) {
    const double pixels = QFontInfo(QApplication::font()).pixelSize();
    const int wanted = int(std::lround(kWidth * std::max(1.0, pixels / kUsualDefaultSize)));
    const QScreen* shown = window->screen();
    return shown != nullptr ? std::min(wanted, shown->availableGeometry().width()) : wanted;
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
      layout_(new QVBoxLayout(this)), heading_(new QLabel(kHeading)), scroll_(new QScrollArea),
      linesArea_(new QWidget), linesLayout_(new QVBoxLayout(linesArea_)), buttons_(new QHBoxLayout),
      cancel_(new QPushButton(kCancelTitle)) {
    setWindowTitle(kTitle);
    layout_->setContentsMargins(kInsets);
    layout_->setSpacing(kSpacing);

    heading_->setTextFormat(Qt::PlainText);
    heading_->setFont(fontOfSize(kHeadingSize, QFont::DemiBold));
    layout_->addWidget(heading_);

    linesLayout_->setContentsMargins(0, 0, 0, 0);
    linesLayout_->setSpacing(kSpacing);
    linesLayout_->addStretch(1);
    linesArea_->setAutoFillBackground(false);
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
    scroll_->setWidget(linesArea_);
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
    const double scale = designSize / kUsualDefaultSize;
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * scale);
    else
        font.setPixelSize(int(std::lround(font.pixelSize() * scale)));
    font.setWeight(weight);
    return font;
}

void InstallerWindow::stepStarted(std::size_t index, const std::string& title) {
    runOnMainSync([&] {
        const Line line = addLine(kRunningMark + title, LineColor::label, LineSize::title);
        startClock(line);
        steps_.push_back({index, line, title});
    });
}

void InstallerWindow::stepEnded(std::size_t index, bool ok, const std::string& note) {
    runOnMainSync([&] {
        const auto shown =
            std::find_if(steps_.rbegin(), steps_.rend(),
                         [index](const ShownStep& step) { return step.index == index; });
        if (shown == steps_.rend())
            return;
        stopClock();
        setLineText(shown->line, (ok ? kDoneMark : kFailedMark) + shown->title);
        addLine(note, ok ? LineColor::secondaryLabel : LineColor::systemRed, LineSize::note);
    });
}

void InstallerWindow::runEnded(const RunEnd& end) {
    runOnMainSync([&] { showRunEnd(end); });
}

void InstallerWindow::retryingFrom(std::size_t index) {
    runOnMainSync([&] {
        const auto from =
            std::find_if(steps_.begin(), steps_.end(),
                         [index](const ShownStep& step) { return step.index >= index; });
        // The final line, the last of all, goes with the step's lines.
        const Line first = from != steps_.end() ? from->line : lines_.size() - (running_ ? 0 : 1);
        steps_.erase(from, steps_.end());
        removeLinesFrom(first);
    });
}

InstallerWindow::Line InstallerWindow::addLine(const std::string& text, LineColor color,
                                               LineSize size) {
    // A step has begun: the run is under way until its end.
    awake_.hold();
    auto* line =
        new StatusLine(qtText(text), fontOfSize(size == LineSize::note ? kNoteSize : kTitleSize),
                       color, wrapWidth_);
    line->applyColor(palette());
    auto* row = new QHBoxLayout;
    row->setSpacing(kSpacing);
    row->addWidget(line, 1, Qt::AlignLeft);
    linesLayout_->insertLayout(linesLayout_->count() - 1, row);
    lines_.push_back({line, row});
    // Tab goes through the lines before it reaches the buttons.
    QWidget::setTabOrder(line, cancel_);
    // Shown now, not on a later turn of the loop, so that fitting the window counts it.
    line->show();
    if (running_)
        cancel_->show();
    fit();
    return lines_.size() - 1;
}

void InstallerWindow::setLineText(Line line, const std::string& text) {
    lines_.at(line).text->setText(qtText(text));
    fit();
}

void InstallerWindow::startClock(Line line) {
    clock_ = new QLabel(elapsedText(0));
    clock_->setFont(fontOfSize(kNoteSize));
    clock_->setAccessibleName(kBusyName);
    QPalette dimmed = clock_->palette();
    dimmed.setColor(QPalette::WindowText, resolvedColor(LineColor::secondaryLabel, palette()));
    clock_->setPalette(dimmed);
    clockLine_ = line;
    clockSince_.start();
    lines_.at(line).layout->addWidget(clock_, 0, Qt::AlignVCenter);
    clock_->show();
    ticker_.start();
    fit();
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

void InstallerWindow::removeLinesFrom(Line first) {
    if (clock_ != nullptr && clockLine_ >= first)
        stopClock();
    while (lines_.size() > first) {
        Row& row = lines_.back();
        delete row.layout;
        delete row.text;
        lines_.pop_back();
    }
    if (!running_)
        takeAwayActionsAfterRun();
    fit();
}

void InstallerWindow::showRunEnd(const RunEnd& end) {
    if (!running_)
        return;
    running_ = false;
    awake_.release();
    allDone_ = end.allDone();
    const QFont noteFont = fontOfSize(kNoteSize);
    StatusLine* final =
        end.outcome == RunEnd::Outcome::finishInTerminal
            ? makeTerminalLine(QString::fromUtf8(final_lines::windowNotFinished),
                               qtText(end.terminalCommand), noteFont, wrapWidth_)
            : new StatusLine(end.allDone() ? QString::fromUtf8(final_lines::windowDone)
                                           : qtText(final_lines::inPlaceOfCommand(end)),
                             noteFont, LineColor::label, wrapWidth_);
    final->applyColor(palette());
    // Above the buttons, out of the scroll area: always in sight.
    layout_->insertWidget(layout_->indexOf(scroll_) + 1, final, 0, Qt::AlignLeft);
    QWidget::setTabOrder(final, cancel_);
    final->show();
    lines_.push_back({final, nullptr});
    if (closesWhenRunEnds_) {
        accept();
        return;
    }
    offerActionsAfterRun(end);
    fit();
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
        return button;
    };
    if (!end.allDone()) {
        if (end.outcome == RunEnd::Outcome::finishInTerminal) {
            copy_ = offer(kCopyTitle);
            // Saying "Copied" leaves it as wide as it was.
            copy_->setMinimumWidth(copy_->sizeHint().width());
            connect(copy_, &QPushButton::clicked, this,
                    [copy = copy_, command = qtText(end.terminalCommand)] {
                        QGuiApplication::clipboard()->setText(command);
                        copy->setText(kCopiedTitle);
                        QTimer::singleShot(kCopiedMs, copy, [copy] { copy->setText(kCopyTitle); });
                    });
        } else if (end.openDownloadPage) {
            // Where the command for Terminal would fetch the same script again.
            page_ = offer(kPageTitle);
            connect(page_, &QPushButton::clicked, this, [open = end.openDownloadPage] { open(); });
        }
        // Shows the details, or hides them again.
        detailsButton_ = offer(kDetailsTitle);
        makeDetails(end);
        connect(detailsButton_, &QPushButton::clicked, this, [this] {
            detailsPanel_->setVisible(!detailsPanel_->isVisible());
            fit();
        });
        if (end.tryAgain) {
            tryAgain_ = offer(kTryAgainTitle);
            connect(tryAgain_, &QPushButton::clicked, this, [this, again = end.tryAgain] {
                // Pressed once: the runner takes it from here and takes the button away.
                tryAgain_->setEnabled(false);
                again();
            });
        }
    }
    close_ = offer(kCloseTitle);
    close_->setAutoDefault(true);
    close_->setDefault(true);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    cancel_->hide();
    if (focusFree)
        close_->setFocus();
}

void InstallerWindow::makeDetails(const RunEnd& end) {
    detailsPanel_ = new QWidget;
    auto* column = new QVBoxLayout(detailsPanel_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing / 2);
    QFont monospace = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    monospace.setPointSizeF(fontOfSize(kNoteSize).pointSizeF());
    details_ = new QPlainTextEdit;
    details_->setFont(monospace);
    details_->setReadOnly(true);
    details_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    details_->setTabChangesFocus(true);
    details_->setAccessibleName(kDetailsTitle);
    details_->setPlainText(qtText(end.details));
    const int frame = 2 * details_->frameWidth() + 2 * int(details_->document()->documentMargin());
    details_->setFixedHeight(QFontMetrics(monospace).lineSpacing() * kDetailsLines + frame);
    column->addWidget(details_);
    if (!end.logPath.empty()) {
        logPath_ = new StatusLine(kLogPrefix + qtText(end.logPath), fontOfSize(kNoteSize),
                                  LineColor::secondaryLabel, wrapWidth_);
        logPath_->applyColor(palette());
        column->addWidget(logPath_, 0, Qt::AlignLeft);
    }
    detailsPanel_->hide();
    // Under the final line, above the buttons.
    layout_->insertWidget(layout_->indexOf(buttons_), detailsPanel_);
}

void InstallerWindow::takeAwayActionsAfterRun() {
    cancel_->show();
    const std::initializer_list<QWidget*> actions{copy_,     page_,  detailsButton_,
                                                  tryAgain_, close_, detailsPanel_};
    for (QWidget* action : actions) {
        if (action == nullptr)
            continue;
        // The keyboard stays with the buttons rather than falling to the first line of text.
        if (action->isAncestorOf(focusWidget()))
            cancel_->setFocus();
        action->hide();
        // Later: Try Again may be the very button whose press brought us here.
        action->deleteLater();
    }
    copy_ = page_ = detailsButton_ = tryAgain_ = close_ = nullptr;
    detailsPanel_ = nullptr;
    details_ = nullptr;
    logPath_ = nullptr;
    if (focusWidget() == nullptr)
        setFocus();
    running_ = true;
    allDone_ = false;
}

int InstallerWindow::exitStatus() const {
    return exit_status::ofRun(allDone_);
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
    if (event->type() == QEvent::PaletteChange)
        for (const Row& row : lines_)
            row.text->applyColor(palette());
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
