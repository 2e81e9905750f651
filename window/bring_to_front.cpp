#include "window/bring_to_front.h"

#include "platform/instance_lock.h"

#include <QSocketNotifier>
#include <QWidget>

namespace ui {

namespace {

void bringToFront(QWidget* window) {
    window->showNormal();
    window->raise();
    window->activateWindow();
}

// Waits for what a later copy says through its connection, then answers it.
void hearOut(int connection, QWidget* window) {
    auto* heard = new QSocketNotifier(qintptr(connection), QSocketNotifier::Read, window);
    QObject::connect(heard, &QSocketNotifier::activated, heard, [heard, connection, window] {
        const platform::Knock knock = platform::readKnock(connection);
        if (knock == platform::Knock::notYet)
            return;
        // Before the descriptor closes, which it must never outlive.
        heard->setEnabled(false);
        heard->deleteLater();
        if (knock == platform::Knock::gone) {
            platform::hangUp(connection);
            return;
        }
        bringToFront(window);
        platform::answerKnock(connection);
    });
}

} // namespace

void answerLaterCopies(QWidget* window, const std::string& socketPath) {
    if (socketPath.empty())
        return;
    const int listener = platform::listenForKnocks(socketPath);
    if (listener < 0)
        return;
    // A plain socket watched by the event loop: the toolkit's own local server would load
    // its whole network library at every start for this.
    auto* door = new QSocketNotifier(qintptr(listener), QSocketNotifier::Read, window);
    QObject::connect(door, &QObject::destroyed,
                     [listener, socketPath] { platform::stopListening(listener, socketPath); });
    QObject::connect(door, &QSocketNotifier::activated, door, [listener, window] {
        for (int later; (later = platform::takeKnocker(listener)) >= 0;)
            hearOut(later, window);
    });
}

} // namespace ui
