#include "app/installer.h"

#include "platform/environment.h"
#include "platform/process.h"
#include "setup/install_settings.h"

namespace {

using platform::Color;

constexpr platform::Rect kContentRect{0, 0, 460, 300};
constexpr platform::EdgeInsets kInsets{22, 24, 22, 24};
constexpr double kSpacing = 10;
constexpr double kHeadingSize = 17;
constexpr double kLineSize = 14;
constexpr double kSmallSize = 12;
constexpr double kWrapWidth = 410;

constexpr const char* kTitle = "Install tovik";
constexpr const char* kHeading = "Setting up tovik on this Mac";
constexpr const char* kCloseTitle = "Close";
constexpr const char* kReturnKey = "\r";

// Each mark is one character and two spaces.
constexpr const char* kRunningMark = "\u2026  ";
constexpr const char* kDoneMark = "\u2713  ";
constexpr const char* kFailedMark = "\u2717  ";

constexpr const char* kAllDone =
    "Done. You can close this window and put the installer in the Trash.";
constexpr const char* kQuitFlag = "TOVIK_INSTALL_QUIT";

std::string notFinishedLine() {
    return "Not finished. In Terminal: " + installLine + " && tovik agent up";
}

} // namespace

Installer::Installer(StepSource stepSource)
    : window_(platform::Window::create(
          kContentRect, platform::WindowStyle::titled | platform::WindowStyle::closable,
          platform::BackingStore::buffered, false)),
      stack_(platform::StackView::create()),
      button_(platform::Button::buttonWithTitle(kCloseTitle, nullptr, platform::Action::none)),
      stepSource_(std::move(stepSource)) {}

Installer::~Installer() {
    window_.reset();
    stack_.reset();
    button_.reset();
}

void Installer::applicationDidFinishLaunching() {
    window_->setTitle(kTitle);
    window_->center();
    stack_->setOrientation(platform::Orientation::vertical);
    stack_->setAlignment(platform::StackAlignment::leading);
    stack_->setSpacing(kSpacing);
    stack_->setEdgeInsets(kInsets);
    window_->setContentView(stack_);

    auto heading = platform::Label::labelWithString(kHeading);
    heading->setFont(platform::Font::systemFont(kHeadingSize, platform::FontWeight::semibold));
    stack_->addArrangedSubview(heading);

    window_->makeKeyAndOrderFront();
    platform::Application::shared().activateIgnoringOtherApps(true);

    platform::runInBackground([self = shared_from_this()] { self->work(); });
}

std::shared_ptr<platform::Label> Installer::line(const std::string& text, Color color, bool small) {
    std::shared_ptr<platform::Label> label;
    platform::runOnMainSync([&] {
        label = platform::Label::wrappingLabelWithString(text);
        label->setFont(platform::Font::systemFont(small ? kSmallSize : kLineSize));
        label->setTextColor(color);
        label->setPreferredMaxLayoutWidth(kWrapWidth);
        stack_->addArrangedSubview(label);
    });
    return label;
}

void Installer::work() {
    const std::vector<Step> list = stepSource_();
    bool allDone = true;
    for (const Step& step : list) {
        auto progress = line(kRunningMark + step.title);
        // A step without an action cannot have done its job.
        const StepOutcome outcome = step.run ? (*step.run)() : StepOutcome{};
        platform::runOnMainSync(
            [&] { progress->setStringValue((outcome.ok ? kDoneMark : kFailedMark) + step.title); });
        line(outcome.note, outcome.ok ? Color::secondaryLabel : Color::systemRed, true);
        if (!outcome.ok) {
            allDone = false;
            break;
        }
    }
    line(allDone ? kAllDone : notFinishedLine(), Color::label, true);

    if (platform::environmentFlag(kQuitFlag))
        platform::endProcess(allDone ? 0 : 1);

    platform::runOnMainSync([&] {
        button_->setTarget(&platform::Application::shared());
        button_->setAction(platform::Action::terminate);
        button_->setKeyEquivalent(kReturnKey);
        stack_->addArrangedSubview(button_);
    });
}
