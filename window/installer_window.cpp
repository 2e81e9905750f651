#include "window/installer_window.h"

#include "app/final_lines.h"
#include "platform/process.h"
#include "window/main_thread.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace ui {

namespace {

constexpr int kWidth = 460;
constexpr int kHeight = 300;
constexpr QMargins kInsets{24, 22, 24, 22};
constexpr int kSpacing = 10;
constexpr int kHeadingSize = 17;
constexpr int kLineSize = 14;
constexpr int kSmallSize = 12;
// Before the window manager has framed the window its title bar's height is unknown; this
// much is kept free for it so that the window still fits on the screen.
constexpr int kAssumedFrame = 32;
// However little room the screen leaves, this much of the lines stays in sight.
constexpr int kLeastLinesHeight = 60;

constexpr const char* kTitle = "Install tovik";
#ifdef __APPLE__
constexpr const char* kHeading = "Setting up tovik on this Mac";
#else
constexpr const char* kHeading = "Setting up tovik on this computer";
#endif
constexpr const char* kCloseTitle = "Close";
constexpr const char* kCopyTitle = "Copy Command";
constexpr const char* kBusyName = "Working";

QString qtText(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QFont fontOfSize(int pixelSize, QFont::Weight weight = QFont::Normal) {
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

} // namespace

InstallerWindow::InstallerWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      layout_(new QVBoxLayout(this)), heading_(new QLabel(kHeading)), linesArea_(new QWidget),
      linesLayout_(new QVBoxLayout(linesArea_)), buttons_(new QHBoxLayout) {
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
    layout_->addWidget(linesArea_);

    buttons_->setSpacing(kSpacing);
    layout_->addLayout(buttons_);
    layout_->addStretch(1);

    fit();
    centre();
}

InstallerView::Line InstallerWindow::addLine(const std::string& text, LineColor color, bool small) {
    StatusLine* line = StatusLine::make(qtText(text), small ? kSmallSize : kLineSize, color);
    line->applyColor(palette());
    auto* row = new QHBoxLayout;
    row->setSpacing(kSpacing);
    row->addWidget(line->widget(), 1, Qt::AlignLeft);
    linesLayout_->insertLayout(linesLayout_->count() - 1, row);
    lines_.push_back({line, row, nullptr});
    // Shown now, not on a later turn of the loop, so that fitting the window counts it.
    line->widget()->show();
    fit();
    return lines_.size() - 1;
}

void InstallerWindow::setLineText(Line line, const std::string& text) {
    Row& row = lines_.at(line);
    const QString shown = qtText(text);
    if (StatusLine::kindFor(shown, row.text->widget()->font()) == row.text->kind())
        row.text->setText(shown);
    else
        remake(row, shown);
    fit();
}

void InstallerWindow::remake(Row& row, const QString& text) {
    QWidget* old = row.text->widget();
    StatusLine* fresh = StatusLine::make(text, old->font().pixelSize(), row.text->color());
    fresh->applyColor(palette());
    QWidget* line = fresh->widget();
    // In its row, or above the buttons once it is the final line.
    QLayout* holder = row.layout->indexOf(old) >= 0 ? static_cast<QLayout*>(row.layout) : layout_;
    delete holder->replaceWidget(old, line, Qt::FindDirectChildrenOnly);
    QWidget::setTabOrder(old, line);
    line->show();
    if (old->hasFocus())
        line->setFocus();
    delete old;
    row.text = fresh;
}

void InstallerWindow::setBusy(Line line, bool busy) {
    Row& row = lines_.at(line);
    if (busy == (row.busy != nullptr))
        return;
    if (busy) {
        row.busy = new QProgressBar;
        row.busy->setRange(0, 0);
        row.busy->setTextVisible(false);
        row.busy->setAccessibleName(kBusyName);
        row.busy->setFixedSize(48, 8);
        row.layout->addWidget(row.busy, 0, Qt::AlignVCenter);
        row.busy->show();
    } else {
        row.layout->removeWidget(row.busy);
        delete row.busy;
        row.busy = nullptr;
    }
    fit();
}

void InstallerWindow::removeLinesFrom(Line first) {
    while (lines_.size() > first) {
        Row& row = lines_.back();
        delete row.text->widget();
        delete row.busy;
        delete row.layout;
        delete row.text;
        lines_.pop_back();
    }
    fit();
}

void InstallerWindow::endRun(const RunEnd& end) {
    if (close_ != nullptr)
        return;
    const std::string& terminalCommand = end.terminalCommand;
    addLine(end.allDone ? std::string(final_lines::windowDone)
                        : final_lines::windowNotFinished + terminalCommand,
            LineColor::label, true);
    if (end.endsProcess)
        return;
    // The final line leaves the scroll area for a place above the buttons, always in sight.
    if (!lines_.empty()) {
        Row& last = lines_.back();
        QWidget* final = last.text->widget();
        last.layout->removeWidget(final);
        layout_->insertWidget(layout_->indexOf(linesHolder()) + 1, final, 0, Qt::AlignLeft);
        final->show();
    }
    // The buttons are made only now, when they are offered.
    if (!terminalCommand.empty()) {
        copy_ = new QPushButton(kCopyTitle);
        // Return and Enter press Close even while the focus is on Copy Command.
        copy_->setAutoDefault(false);
        connect(copy_, &QPushButton::clicked, this, [command = qtText(terminalCommand)] {
            QGuiApplication::clipboard()->setText(command);
        });
        buttons_->addWidget(copy_);
    }
    close_ = new QPushButton(kCloseTitle);
    close_->setDefault(true);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    buttons_->addWidget(close_);
    buttons_->addStretch(1);
    for (QWidget* shown : {static_cast<QWidget*>(copy_), static_cast<QWidget*>(close_)})
        if (shown != nullptr)
            shown->show();
    if (focusWidget() == nullptr)
        close_->setFocus();
    fit();
}

void InstallerWindow::runOnMain(const std::function<void()>& job) {
    runOnMainSync(job);
}

void InstallerWindow::endProcess(int status) {
    platform::endProcess(status);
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
    const int linesWidth = kWidth - kInsets.left() - kInsets.right();
    const int linesHeight = linesLayout_->totalHeightForWidth(linesWidth);
    linesHolder()->setFixedHeight(std::max(0, linesHeight));
    const auto needed = [this] {
        return layout_->hasHeightForWidth() ? layout_->totalHeightForWidth(kWidth)
                                            : layout_->totalSizeHint().height();
    };
    int height = std::max(kHeight, needed());
    if (const int room = roomOnScreen(); height > room) {
        makeScrollArea();
        scroll_->setFixedHeight(std::max(kLeastLinesHeight, linesHeight - (height - room)));
        height = std::max(kHeight, needed());
    }
    if (size() == QSize(kWidth, height))
        return;
    setFixedSize(kWidth, height);
    if (isVisible())
        centre();
}

void InstallerWindow::makeScrollArea() {
    if (scroll_ != nullptr)
        return;
    scroll_ = new QScrollArea;
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    // The lines in it take the focus themselves, one by one.
    scroll_->setFocusPolicy(Qt::NoFocus);
    // The newest line is the one to see while the lines scroll.
    connect(scroll_->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this](int, int maximum) { scroll_->verticalScrollBar()->setValue(maximum); });
    // The scroll area takes the lines' place and their height; they get the height of all.
    delete layout_->replaceWidget(linesArea_, scroll_, Qt::FindDirectChildrenOnly);
    linesArea_->setMinimumHeight(0);
    linesArea_->setMaximumHeight(QWIDGETSIZE_MAX);
    scroll_->setWidget(linesArea_);
    scroll_->setWidgetResizable(true);
    scroll_->show();
    linesArea_->show();
}

QWidget* InstallerWindow::linesHolder() const {
    return scroll_ != nullptr ? static_cast<QWidget*>(scroll_) : linesArea_;
}

int InstallerWindow::roomOnScreen() const {
    const QScreen* shown = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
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
    const QScreen* shown = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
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
