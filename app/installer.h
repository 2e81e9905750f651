// The step runner: runs the setup steps in order on a worker thread and keeps the view's
// status lines up to date, logs every command they run, then ends the process
// (TOVIK_INSTALL_QUIT) or hands the view the run's end, with a way to try a failed step again.
#pragma once

#include "app/installer_view.h"
#include "setup/install_settings.h"
#include "setup/step.h"
#include "setup/steps.h"

#include <functional>
#include <string>
#include <vector>

class Installer {
  public:
    // Where the list of steps comes from; the real setup steps unless a caller brings its own.
    using StepSource = std::function<std::vector<Step>()>;

    // After a script that is not the expected one, the final line names downloadPage, where a
    // new installer comes from, and offers to open it (none when empty).
    explicit Installer(InstallerView& view, StepSource stepSource = steps,
                       std::string downloadPage = ::downloadPage);

    // Worker thread only: runs the steps in order, stopping at the first failure, then shows
    // the final line and either ends the process (TOVIK_INSTALL_QUIT) or hands the view the
    // run's end. Its tryAgain, called on the main thread, takes the failed step's lines away
    // and runs that step and those after it on a new worker, once the earlier one is done
    // with the run; the steps keep what they share.
    void work();

  private:
    InstallerView& view_;
    StepSource stepSource_;
    std::string downloadPage_;
};
