#include "window/main_thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <atomic>

namespace ui {

namespace {

// Counts hand-overs to the main thread and back. The toolkit's queue and its wait order the two
// threads already, but race checkers cannot see inside the toolkit: released before each side
// hands over and acquired after it takes over, it makes that order visible to them too.
std::atomic<unsigned long> handedOver{0};

} // namespace

void runOnMainSync(const std::function<void()>& job) {
    QCoreApplication* app = QCoreApplication::instance();
    // Waiting on the main thread for the main thread would never end.
    if (app == nullptr || QThread::currentThread() == app->thread()) {
        job();
        return;
    }
    handedOver.fetch_add(1, std::memory_order_release);
    // Should the toolkit drop the call unrun, the wait for it still ends.
    QMetaObject::invokeMethod(
        app,
        [&job] {
            static_cast<void>(handedOver.load(std::memory_order_acquire));
            job();
            handedOver.fetch_add(1, std::memory_order_release);
        },
        Qt::BlockingQueuedConnection);
    static_cast<void>(handedOver.load(std::memory_order_acquire));
}

} // namespace ui
