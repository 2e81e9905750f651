// The installer's entry point with an empty step list: the window, the runner and the way
// out, without any command, for measuring what the program costs next to a bare window.
#include "app/installer.h"
#include "platform/process.h"
#include "platform/ui.h"

#include <memory>
#include <vector>

int main() {
    platform::Application& app = platform::Application::shared();
    auto delegate = std::make_shared<Installer>([] { return std::vector<Step>{}; });
    app.setDelegate(delegate);
    app.setActivationPolicy(platform::ActivationPolicy::regular);
    app.run();
    platform::endProcess(0);
}
