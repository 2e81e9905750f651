#include "platform/process.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <future>
#include <memory>
#include <system_error>
#include <thread>

namespace platform {

void endProcess(int status) {
    // _exit skips exit handlers and static destructors, which would tear the toolkit down
    // under a thread that may still be using it; only buffered output needs saving.
    std::fflush(nullptr);
    _exit(status);
}

void runInBackground(std::function<void()> job) {
    try {
        std::thread(job).detach();
        return;
    } catch (const std::system_error&) {
        // No thread to be had: doing the job here, late, beats never doing it.
    }
    job();
}

void runOnMainSync(const std::function<void()>& job) {
    QCoreApplication* app = QCoreApplication::instance();
    // Waiting on the main thread for the main thread would never end.
    if (app == nullptr || QThread::currentThread() == app->thread()) {
        job();
        return;
    }
    struct HandOff {
        std::atomic<bool> posted{false};
        std::promise<void> finished;
    };
    auto handOff = std::make_shared<HandOff>();
    std::future<void> finished = handOff->finished.get_future();
    // The toolkit's queue already orders the two threads; this pair and the promise make the
    // order visible to race checkers, which cannot see inside the toolkit.
    handOff->posted.store(true, std::memory_order_release);
    QMetaObject::invokeMethod(
        app,
        [&job, handOff] {
            static_cast<void>(handOff->posted.load(std::memory_order_acquire));
            job();
            handOff->finished.set_value();
        },
        Qt::QueuedConnection);
    // Should the job be dropped unrun, the promise breaks and the wait still ends.
    finished.wait();
}

} // namespace platform
