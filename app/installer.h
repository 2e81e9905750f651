// The step runner: runs the setup steps in order on a worker thread and keeps the view's
// status lines up to date, then ends the process (TOVIK_INSTALL_QUIT) or offers Close.
#pragma once

#include "app/installer_view.h"
#include "setup/step.h"
#include "setup/steps.h"

#include <functional>
#include <string>
#include <vector>

class Installer {
  public:
    // Where the list of steps comes from; the real setup steps unless a caller brings its own.
    using StepSource = std::function<std::vector<Step>()>;

    explicit Installer(InstallerView& view, StepSource stepSource = steps);

    // Worker thread only: appends a wrapping status line and returns it once it is in place.
    InstallerView::Line line(const std::string& text, LineColor color = LineColor::label,
                             bool small = false);

    // Worker thread only: runs the steps in order, stopping at the first failure, then shows
    // the final line and either ends the process (TOVIK_INSTALL_QUIT) or offers Close.
    void work();

  private:
    InstallerView& view_;
    StepSource stepSource_;
};
