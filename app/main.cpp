// The program's entry point: one application object, one Installer as its delegate.
#include "app/installer.h"
#include "platform/process.h"
#include "platform/ui.h"

#include <memory>

namespace {

platform::Application* app = nullptr;
std::shared_ptr<Installer> delegate;

} // namespace

int main() {
    app = &platform::Application::shared();
    delegate = std::make_shared<Installer>();
    app->setDelegate(delegate);
    app->setActivationPolicy(platform::ActivationPolicy::regular);
    app->run();
    // The loop ended: Close, Return or the window's close box. The worker may still be
    // waiting on a hand-off or on a long command, so end now, without waiting for it or
    // tearing down the toolkit under it.
    platform::endProcess(0);
}
