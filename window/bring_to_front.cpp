/*
 * Watches a listening descriptor from the window's event loop, so requests are handled between
 * other events; the window owns the notifier, whose end also ends the listening.
 */
#include "window/bring_to_front.h"

#include "platform/instance_lock.h"

#include <QSocketNotifier>
#include <QWidget>

namespace ui {

void bringToFrontWhenAsked(QWidget* window, const std::string& path) {
    if (path.empty())
        return;
    const int listener = platform::listenForFrontRequests(path);
    if (listener < 0)
        return;
    auto* requests = new QSocketNotifier(qintptr(listener), QSocketNotifier::Read, window);
    // Emitted from the QObject destructor, once the notifier no longer watches the descriptor.
    QObject::connect(requests, &QObject::destroyed,
                     [listener] { platform::stopListening(listener); });
    QObject::connect(requests, &QSocketNotifier::activated, window, [listener, window] {
        if (!platform::takeFrontRequests(listener))
            return;
        // Raising alone would leave a minimised window minimised.
        window->showNormal();
        window->raise();
        window->activateWindow();
    });
}

} // namespace ui
