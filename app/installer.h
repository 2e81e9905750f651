// The installer's application delegate: owns the window, its stack of status lines and the
// Close button, and runs the setup steps on a worker, turning each outcome into lines.
#pragma once

#include "app/step.h"
#include "platform/ui.h"
#include "setup/steps.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Installer : public platform::ApplicationDelegate,
                  public std::enable_shared_from_this<Installer> {
  public:
    // Where the list of steps comes from; the real setup steps unless a caller brings its own.
    using StepSource = std::function<std::vector<Step>()>;

    explicit Installer(StepSource stepSource = steps);
    ~Installer() override;
    Installer(const Installer&) = delete;
    Installer& operator=(const Installer&) = delete;

    void applicationDidFinishLaunching() override;
    bool applicationShouldTerminateAfterLastWindowClosed() override { return true; }

    const std::shared_ptr<platform::Window>& window() const { return window_; }
    const std::shared_ptr<platform::StackView>& stack() const { return stack_; }
    const std::shared_ptr<platform::Button>& button() const { return button_; }

    // Worker thread only: appends a wrapping status line and returns it once it is in place.
    std::shared_ptr<platform::Label> line(const std::string& text,
                                          platform::Color color = platform::Color::label,
                                          bool small = false);

    // Worker thread only: runs the steps in order, stopping at the first failure, then shows
    // the final line and either ends the process (TOVIK_INSTALL_QUIT) or offers Close.
    void work();

  private:
    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<platform::StackView> stack_;
    std::shared_ptr<platform::Button> button_;
    StepSource stepSource_;
};
