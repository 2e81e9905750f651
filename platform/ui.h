// The window toolkit as the installer sees it: the application object and its delegate, a
// window, a vertical stack of views, static labels, a push button, system fonts and the label
// colours. No toolkit type shows through. Every call here belongs on the main thread; a worker
// hands its changes over with platform::runOnMainSync.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {

class Application;

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
};

// Sizes are in points; one point is one logical pixel of the toolkit.
enum class FontWeight { regular, semibold };

struct Font {
    double size = 13;
    FontWeight weight = FontWeight::regular;

    static Font systemFont(double size, FontWeight weight = FontWeight::regular) {
        return Font{size, weight};
    }
};

// Semantic colours: resolved against the current palette, so they follow light and dark.
enum class Color { label, secondaryLabel, systemRed };

enum class Orientation { horizontal, vertical };
enum class StackAlignment { leading, center, trailing };

// Window style bits, combinable with |.
enum class WindowStyle : unsigned { borderless = 0, titled = 1, closable = 2 };
constexpr WindowStyle operator|(WindowStyle a, WindowStyle b) {
    return static_cast<WindowStyle>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool hasStyle(WindowStyle mask, WindowStyle bit) {
    return (static_cast<unsigned>(mask) & static_cast<unsigned>(bit)) != 0;
}

enum class BackingStore { buffered };
enum class ActivationPolicy { regular, accessory, prohibited };

// What a control asks of its target when it fires.
enum class Action { none, terminate };

class ApplicationDelegate {
  public:
    virtual ~ApplicationDelegate() = default;
    // Once the event loop is running, before any user input is handled.
    virtual void applicationDidFinishLaunching() {}
    virtual bool applicationShouldTerminateAfterLastWindowClosed() { return false; }
};

// Anything that can stand in a stack or be a window's content.
class View {
  public:
    struct Impl;
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;
    Impl& impl() const { return *impl_; }

  protected:
    explicit View(std::unique_ptr<Impl> impl);

  private:
    std::unique_ptr<Impl> impl_;
};

class Label : public View {
  public:
    // One line, not editable, not selectable, in the regular system font.
    static std::shared_ptr<Label> labelWithString(const std::string& text);
    // As many lines as the text needs, not editable, text selectable.
    static std::shared_ptr<Label> wrappingLabelWithString(const std::string& text);

    void setFont(const Font& font);
    void setTextColor(Color color);
    // The label wraps its text at this width instead of growing wider; 0 means no limit.
    void setPreferredMaxLayoutWidth(double width);
    void setStringValue(const std::string& text);
    std::string stringValue() const;

    explicit Label(std::unique_ptr<Impl> impl);
};

class Button : public View {
  public:
    // A standard push button; the target is not owned (it is the application object).
    static std::shared_ptr<Button> buttonWithTitle(const std::string& title, Application* target,
                                                   Action action);

    void setTarget(Application* target);
    void setAction(Action action);
    // The key that presses the button while its window is key: "\r" is Return, "" is none.
    void setKeyEquivalent(const std::string& key);
    std::string title() const;

    explicit Button(std::unique_ptr<Impl> impl);
};

class StackView : public View {
  public:
    // Horizontal, centred, spacing 8, no insets: the toolkit-neutral defaults.
    static std::shared_ptr<StackView> create();

    void setOrientation(Orientation orientation);
    void setAlignment(StackAlignment alignment);
    void setSpacing(double spacing);
    void setEdgeInsets(EdgeInsets insets);
    // Appends the view after the last one and lays the stack out again; the stack keeps it.
    void addArrangedSubview(std::shared_ptr<View> view);
    const std::vector<std::shared_ptr<View>>& arrangedSubviews() const;

    explicit StackView(std::unique_ptr<Impl> impl);

  private:
    std::vector<std::shared_ptr<View>> arranged_;
};

class Window {
  public:
    struct Impl;
    // A window, not yet shown, whose content area has the rectangle's size. Without
    // resizable style the user cannot change its size; when its content needs more height
    // than it has, the window grows taller to show all of it rather than clip it.
    static std::shared_ptr<Window> create(Rect contentRect, WindowStyle style, BackingStore backing,
                                          bool defer);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void setTitle(const std::string& title);
    void center();
    // The view fills the content area and follows its size; the window keeps it.
    void setContentView(std::shared_ptr<View> view);
    void makeKeyAndOrderFront();
    Impl& impl() const { return *impl_; }

    explicit Window(std::unique_ptr<Impl> impl);

  private:
    std::unique_ptr<Impl> impl_;
    std::shared_ptr<View> content_;
};

class Application {
  public:
    // Made on first use, on the main thread; the same object for the whole process.
    static Application& shared();

    // Not owned: the application only asks the delegate while it still exists.
    void setDelegate(std::weak_ptr<ApplicationDelegate> delegate);
    void setActivationPolicy(ActivationPolicy policy);
    // Runs the event loop: tells the delegate that launching has finished, then handles
    // input and the jobs handed to the main thread until terminate(); then it returns.
    void run();
    void activateIgnoringOtherApps(bool flag);
    // Normal termination: ends the event loop so that run() returns. Nothing else is
    // waited for; the caller ends the process.
    void terminate();

    // A window has been closed by the user: when none is left open, the delegate decides
    // whether the application terminates.
    void windowDidClose();

  private:
    Application();
    std::weak_ptr<ApplicationDelegate> delegate_;
};

} // namespace platform
