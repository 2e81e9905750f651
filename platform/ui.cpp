// The push button, the stack view, system fonts, semantic colours and the label factories on
// Qt Widgets.
#include "platform/ui_qt.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGuiApplication>
#include <QKeySequence>
#include <QPalette>
#include <QPushButton>
#include <QShortcut>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr double kDefaultStackSpacing = 8;

// Judges by the window background, whose lightness runs from 0 to 255: a grey of 32 counts as
// dark, one of 240 as light.
bool paletteIsDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < 128;
}

QFont qtFont(const Font& font) {
    QFont result = QApplication::font();
    // Qt refuses a pixel size of zero or less, hence the floor of 1: 13.6 becomes 14, and 0.3
    // rounds to 0 and is raised to 1.
    result.setPixelSize(std::max(1, static_cast<int>(std::lround(font.size))));
    result.setWeight(font.weight == FontWeight::semibold ? QFont::DemiBold : QFont::Normal);
    return result;
}

QString qtText(const std::string& text) {
    // The length is passed along, so a zero byte inside the text does not cut it short.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::unique_ptr<View::Impl> implFor(QWidget* widget) {
    auto impl = std::make_unique<View::Impl>();
    impl->widget = widget;
    return impl;
}

// A mouse click and the key equivalent both end in the clicked signal, so fire() is the single
// place where the action is carried out.
class ButtonWidget final : public QPushButton {
  public:
    explicit ButtonWidget(const QString& title) : QPushButton(title) {
        connect(this, &QPushButton::clicked, this, [this] { fire(); });
    }

    // Not owned, so it must stay alive while a click can still arrive. With a null target or
    // Action::none a click does nothing.
    Application* target = nullptr;
    Action action = Action::none;

    void setKeyEquivalent(const std::string& key) {
        delete shortcut_;
        // Cleared before the early return below; otherwise the next call would delete the same
        // shortcut twice.
        shortcut_ = nullptr;
        QKeySequence sequence = key == "\r"     ? QKeySequence(Qt::Key_Return)
                                : key == "\x1b" ? QKeySequence(Qt::Key_Escape)
                                                : QKeySequence(qtText(key));
        setDefault(key == "\r");
        if (sequence.isEmpty())
            return;
        // Works wherever the focus is within the active window. Going through animateClick shows
        // the button pressed and then emits clicked, as a mouse click would.
        shortcut_ = new QShortcut(
            sequence, this, [this] { animateClick(); }, Qt::WindowShortcut);
    }

  private:
    void fire() {
        if (target != nullptr && action == Action::terminate)
            target->terminate();
    }

    QShortcut* shortcut_ = nullptr;
};

// A row or column whose last layout item is a stretch. Code that adds views has to insert before
// that item, or they would drift away from the leading end.
class StackWidget final : public QWidget {
  public:
    StackWidget() : box_(new QBoxLayout(QBoxLayout::LeftToRight, this)) {
        box_->setContentsMargins(0, 0, 0, 0);
        box_->setSpacing(int(kDefaultStackSpacing));
        // Keeps the arranged views together at the leading end instead of spreading them.
        box_->addStretch(1);
    }

    QBoxLayout* box() const { return box_; }

    // Alignment across the stack's direction, so the same setting means different edges: leading
    // is the left edge in a column but the top edge in a row.
    Qt::Alignment itemAlignment() const {
        const bool vertical = box_->direction() == QBoxLayout::TopToBottom;
        switch (alignment_) {
        case StackAlignment::leading:
            return vertical ? Qt::AlignLeft : Qt::AlignTop;
        case StackAlignment::trailing:
            return vertical ? Qt::AlignRight : Qt::AlignBottom;
        case StackAlignment::center:
            break;
        }
        return vertical ? Qt::AlignHCenter : Qt::AlignVCenter;
    }

    void setStackAlignment(StackAlignment alignment) {
        alignment_ = alignment;
        realign();
    }

    // The layout keeps an alignment per item, so those already added must be updated when the
    // setting or the direction changes. The stretch holds no widget and is skipped.
    void realign() {
        for (int i = 0; i < box_->count(); ++i)
            if (QWidget* child = box_->itemAt(i)->widget())
                box_->setAlignment(child, itemAlignment());
    }

  private:
    QBoxLayout* box_;
    StackAlignment alignment_ = StackAlignment::center;
};

// The cast is unchecked and the pointer is dereferenced: the view must come from the matching
// factory below, and its widget must still exist. The same holds for the next two helpers.
LabelWidget& labelWidget(const View& view) {
    return static_cast<LabelWidget&>(*widgetOf(view));
}
ButtonWidget& buttonWidget(const View& view) {
    return static_cast<ButtonWidget&>(*widgetOf(view));
}
StackWidget& stackWidget(const View& view) {
    return static_cast<StackWidget&>(*widgetOf(view));
}

} // namespace

bool isMainThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    // Before the application object exists there is no thread to compare with, and the caller
    // counts as the main one.
    return app == nullptr || QThread::currentThread() == app->thread();
}

QColor resolvedColor(Color color) {
    // Read at each call: the result is a snapshot, and a colour resolved earlier does not follow a
    // later switch between light and dark.
    const QPalette palette = QGuiApplication::palette();
    switch (color) {
    case Color::label:
        break;
    case Color::secondaryLabel: {
        QColor dimmed = palette.color(QPalette::WindowText);
        dimmed.setAlphaF(paletteIsDark(palette) ? 0.55f : 0.5f);
        return dimmed;
    }
    case Color::systemRed:
        return paletteIsDark(palette) ? QColor(0xFF, 0x45, 0x3A) : QColor(0xFF, 0x3B, 0x30);
    }
    return palette.color(QPalette::WindowText);
}

View::View(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

View::~View() {
    QWidget* widget = impl_->widget;
    if (widget == nullptr)
        return; // already gone with the window that held it
    // Widgets may be destroyed only on the main thread. From another thread the deletion is queued
    // for the widget's own event loop, so the widget outlives this View for a while.
    if (isMainThread())
        delete widget;
    else
        widget->deleteLater();
}

Label::Label(std::unique_ptr<Impl> impl) : View(std::move(impl)) {}

std::shared_ptr<Label> Label::labelWithString(const std::string& text) {
    // Qt needs its application object before the first widget is constructed, so this comes first
    // in the factories even though the result is dropped.
    Application::shared();
    return std::make_shared<Label>(implFor(new LabelWidget(qtText(text), false)));
}

std::shared_ptr<Label> Label::wrappingLabelWithString(const std::string& text) {
    Application::shared();
    return std::make_shared<Label>(implFor(new LabelWidget(qtText(text), true)));
}

void Label::setFont(const Font& font) {
    labelWidget(*this).setFont(qtFont(font));
}

void Label::setTextColor(Color color) {
    labelWidget(*this).setColor(color);
}

void Label::setPreferredMaxLayoutWidth(double width) {
    LabelWidget& label = labelWidget(*this);
    // A negative width is taken as 0.
    label.setMaxLayoutWidth(std::max(0, int(std::lround(width))));
    fitWindowToContent(&label);
}

void Label::setStringValue(const std::string& text) {
    LabelWidget& label = labelWidget(*this);
    label.setText(qtText(text));
    // Comes after the text is set, since the fit has to measure the new content.
    fitWindowToContent(&label);
}

std::string Label::stringValue() const {
    return labelWidget(*this).text().toStdString();
}

Button::Button(std::unique_ptr<Impl> impl) : View(std::move(impl)) {}

std::shared_ptr<Button> Button::buttonWithTitle(const std::string& title, Application* target,
                                                Action action) {
    Application::shared();
    auto* widget = new ButtonWidget(qtText(title));
    widget->target = target;
    widget->action = action;
    return std::make_shared<Button>(implFor(widget));
}

void Button::setTarget(Application* target) {
    buttonWidget(*this).target = target;
}

void Button::setAction(Action action) {
    buttonWidget(*this).action = action;
}

void Button::setKeyEquivalent(const std::string& key) {
    buttonWidget(*this).setKeyEquivalent(key);
}

std::string Button::title() const {
    return buttonWidget(*this).text().toStdString();
}

StackView::StackView(std::unique_ptr<Impl> impl) : View(std::move(impl)) {}

std::shared_ptr<StackView> StackView::create() {
    Application::shared();
    return std::make_shared<StackView>(implFor(new StackWidget));
}

void StackView::setOrientation(Orientation orientation) {
    StackWidget& stack = stackWidget(*this);
    stack.box()->setDirection(orientation == Orientation::vertical ? QBoxLayout::TopToBottom
                                                                   : QBoxLayout::LeftToRight);
    // Must follow the change of direction, which itemAlignment() reads: a leading view held at the
    // top in a row has to move to the left in a column.
    stack.realign();
    fitWindowToContent(&stack);
}

void StackView::setAlignment(StackAlignment alignment) {
    stackWidget(*this).setStackAlignment(alignment);
}

void StackView::setSpacing(double spacing) {
    StackWidget& stack = stackWidget(*this);
    // Rounded to whole pixels, with negative values raised to 0: 7.5 becomes 8 and -3 becomes 0.
    stack.box()->setSpacing(std::max(0, int(std::lround(spacing))));
    fitWindowToContent(&stack);
}

void StackView::setEdgeInsets(EdgeInsets insets) {
    StackWidget& stack = stackWidget(*this);
    stack.box()->setContentsMargins(int(std::lround(insets.left)), int(std::lround(insets.top)),
                                    int(std::lround(insets.right)),
                                    int(std::lround(insets.bottom)));
    fitWindowToContent(&stack);
}

void StackView::addArrangedSubview(std::shared_ptr<View> view) {
    StackWidget& stack = stackWidget(*this);
    QWidget* widget = widgetOf(*view);
    // The widget may already be gone with its former window; such a view is ignored and the
    // arranged list stays as it was.
    if (widget == nullptr)
        return;
    QBoxLayout* box = stack.box();
    // The index just before the closing stretch: with two views arranged the count is 3, so a new
    // view goes in at 2 and the stretch moves to 3.
    box->insertWidget(box->count() - 1, widget, 0, stack.itemAlignment());
    // The layout would only show it on a later pass; the caller expects it in place now.
    if (!widget->isHidden() || !widget->testAttribute(Qt::WA_WState_ExplicitShowHide))
        widget->show();
    // Appending a view that is already arranged moves it to the end.
    std::erase(arranged_, view);
    // Shared ownership keeps the View alive while it is arranged; without it, the caller dropping
    // its pointer would delete the widget out of the layout.
    arranged_.push_back(std::move(view));
    fitWindowToContent(&stack);
}

const std::vector<std::shared_ptr<View>>& StackView::arrangedSubviews() const {
    // A reference to the live list, not a copy: adding a view changes it and can invalidate
    // iterators held by the caller.
    return arranged_;
}

} // namespace platform
