// The window and the application object on Qt Widgets.
#include "platform/ui_qt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

Qt::WindowFlags qtFlags(WindowStyle style) {
    if (style == WindowStyle::borderless)
        return Qt::Window | Qt::FramelessWindowHint;
    // No minimise or maximise buttons: only what the style asks for.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
    if (hasStyle(style, WindowStyle::titled))
        flags |= Qt::WindowTitleHint;
    if (hasStyle(style, WindowStyle::closable))
        flags |= Qt::WindowCloseButtonHint;
    return flags;
}

class WindowWidget final : public QWidget {
  public:
    WindowWidget(QSize contentSize, WindowStyle style)
        : QWidget(nullptr, qtFlags(style)), contentSize_(contentSize) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        setFixedSize(contentSize);
    }

    void setContent(QWidget* content) {
        if (content_ != nullptr && content_ != content)
            content_->setParent(nullptr);
        content_ = content;
        layout()->addWidget(content);
        content->show();
        fit();
    }

    // The user cannot resize the window; its content area keeps its width and grows taller
    // only when the content would otherwise be clipped.
    void fit() {
        int needed = contentSize_.height();
        if (content_ != nullptr && content_->layout() != nullptr) {
            QLayout* inner = content_->layout();
            const int fitting = inner->hasHeightForWidth()
                                    ? inner->totalHeightForWidth(contentSize_.width())
                                    : inner->totalSizeHint().height();
            needed = std::max(needed, fitting);
        }
        if (height() != needed)
            setFixedSize(contentSize_.width(), needed);
    }

  protected:
    void closeEvent(QCloseEvent* event) override {
        event->accept();
        hide();
        Application::shared().windowDidClose();
    }

  private:
    QSize contentSize_;
    QPointer<QWidget> content_;
};

WindowWidget& windowWidget(const Window& window) {
    return static_cast<WindowWidget&>(*widgetOf(window));
}

int points(double value) {
    return std::max(0, int(std::lround(value)));
}

std::vector<WindowWidget*> openWindows() {
    std::vector<WindowWidget*> open;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<WindowWidget*>(widget); window && window->isVisible())
            open.push_back(window);
    return open;
}

} // namespace

void fitWindowToContent(QWidget* widget) {
    if (widget == nullptr)
        return;
    if (auto* window = dynamic_cast<WindowWidget*>(widget->window()))
        window->fit();
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Window::~Window() {
    QWidget* widget = impl_->widget;
    if (widget == nullptr)
        return;
    if (isMainThread())
        delete widget;
    else
        widget->deleteLater();
}

std::shared_ptr<Window> Window::create(Rect contentRect, WindowStyle style, BackingStore,
                                       bool defer) {
    Application::shared();
    // Qt always draws through a buffer, so the backing store needs no setting.
    auto* widget =
        new WindowWidget(QSize(points(contentRect.width), points(contentRect.height)), style);
    widget->move(int(std::lround(contentRect.x)), int(std::lround(contentRect.y)));
    if (!defer)
        static_cast<void>(widget->winId()); // makes the native window now
    auto impl = std::make_unique<Impl>();
    impl->widget = widget;
    return std::make_shared<Window>(std::move(impl));
}

void Window::setTitle(const std::string& title) {
    windowWidget(*this).setWindowTitle(QString::fromStdString(title));
}

void Window::center() {
    WindowWidget& window = windowWidget(*this);
    QScreen* screen =
        window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = window.frameGeometry().size();
    // Centred across, and a little above the middle, where the eye expects a dialog.
    window.move(area.x() + (area.width() - size.width()) / 2,
                area.y() + (area.height() - size.height()) / 3);
}

void Window::setContentView(std::shared_ptr<View> view) {
    if (QWidget* content = widgetOf(*view))
        windowWidget(*this).setContent(content);
    content_ = std::move(view);
}

void Window::makeKeyAndOrderFront() {
    WindowWidget& window = windowWidget(*this);
    window.show();
    window.raise();
    window.activateWindow();
}

Application::Application() {
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

Application& Application::shared() {
    // The toolkit keeps pointers to these for its whole life, so they must never move.
    static int argc = 1;
    static char name[] = "tovik-installer";
    static char* argv[] = {name, nullptr};
    // Like the platform's own application object it is never destroyed: tearing the toolkit
    // down in static destructors would race with state it shares. A host program (a test,
    // say) may have made its own toolkit application already.
    if (QCoreApplication::instance() == nullptr)
        new QApplication(argc, argv);
    static Application app;
    return app;
}

void Application::setDelegate(std::weak_ptr<ApplicationDelegate> delegate) {
    delegate_ = std::move(delegate);
}

// Qt has no Dock: every program with a window is already a regular application.
void Application::setActivationPolicy(ActivationPolicy) {}

void Application::run() {
    QTimer::singleShot(0, QCoreApplication::instance(), [this] {
        if (auto delegate = delegate_.lock())
            delegate->applicationDidFinishLaunching();
    });
    QApplication::exec();
}

void Application::activateIgnoringOtherApps(bool) {
    for (WindowWidget* window : openWindows()) {
        window->raise();
        window->activateWindow();
    }
}

void Application::terminate() {
    QCoreApplication::exit(0);
}

void Application::windowDidClose() {
    if (!openWindows().empty())
        return;
    if (auto delegate = delegate_.lock();
        delegate && delegate->applicationShouldTerminateAfterLastWindowClosed())
        terminate();
}

} // namespace platform
