#include "app/run_installer.h"

#include "app/standard_output_view.h"
#include "app/stop_run.h"
#include "platform/environment.h"
#include "platform/process.h"
#include "setup/flags.h"
#include "window/run_in_window.h"

#include <cstdio>
#include <string>

void runInstaller(Installer::StepSource stepSource) {
    // Before any step can start a command that a stop must end.
    stopRunOnSignals();
    if (!ui::hasDisplay()) {
        if (!platform::environmentFlag(flags::quit)) {
            std::fprintf(stderr,
                         "tovik-installer: no display to show the window on; to install "
                         "without one, run it with %s=1\n",
                         flags::quit);
            platform::endProcess(2);
        }
        StandardOutputView view;
        Installer(view, std::move(stepSource)).work();
        // work() ends the process under the quit flag; this is only a safeguard.
        platform::endProcess(0);
    }
    ui::runInWindow(
        [stepSource = std::move(stepSource)](InstallerView& view) mutable {
            Installer(view, std::move(stepSource)).work();
        },
        stopRun);
}
