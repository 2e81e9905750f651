#include "window/main_thread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <atomic>
#include <future>

namespace ui {

namespace {

// Counts jobs handed to the main thread. The toolkit's queue orders the two threads already,
// but race checkers cannot see inside the toolkit: released before each job is posted and
// acquired before a job is looked at, it makes that order visible to them too. That is also
// why the job travels in an event of its own, made before the release: the toolkit's own
// queued and blocking calls make their carrier inside the toolkit, after any release of ours.
std::atomic<unsigned long> handedOver{0};

// One job for the main thread and the promise that it has run.
class JobEvent final : public QEvent {
  public:
    static QEvent::Type kind() {
        static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
        return registered;
    }

    explicit JobEvent(const std::function<void()>& job) : QEvent(kind()), job_(job) {}

    std::future<void> finished() { return finished_.get_future(); }

    void run() {
        job_();
        finished_.set_value();
    }

  private:
    const std::function<void()>& job_;
    // Should the event be dropped unrun, the promise breaks and the wait for it still ends.
    std::promise<void> finished_;
};

class JobReceiver final : public QObject {
  public:
    bool event(QEvent* event) override {
        static_cast<void>(handedOver.load(std::memory_order_acquire));
        if (event->type() != JobEvent::kind())
            return QObject::event(event);
        static_cast<JobEvent*>(event)->run();
        return true;
    }
};

QObject* mainThreadReceiver(QCoreApplication* app) {
    static QObject* const receiver = [app] {
        auto* made = new JobReceiver;
        made->moveToThread(app->thread());
        return made;
    }();
    return receiver;
}

} // namespace

void runOnMainSync(const std::function<void()>& job) {
    QCoreApplication* app = QCoreApplication::instance();
    // Waiting on the main thread for the main thread would never end.
    if (app == nullptr || QThread::currentThread() == app->thread()) {
        job();
        return;
    }
    QObject* receiver = mainThreadReceiver(app);
    auto* event = new JobEvent(job);
    std::future<void> finished = event->finished();
    handedOver.fetch_add(1, std::memory_order_release);
    QCoreApplication::postEvent(receiver, event); // the queue owns the event from here
    finished.wait();
}

} // namespace ui
