#include "window/announcement.h"

#include <QAccessible>
#include <QWidget>

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

#include <QAccessibleAnnouncementEvent>

namespace ui {

void announce(QWidget* window, const QString& message) {
    QAccessibleAnnouncementEvent said(window, message);
    QAccessible::updateAccessibility(&said);
}

} // namespace ui

#else

#include <QAccessibleWidget>
#include <QTimer>

namespace ui {

namespace {

// Long enough for a screen reader that is behind to ask for the message.
constexpr int kNoticeMs = 30000;

// Draws nothing and takes no room: its text is for assistive technologies alone.
class Notice final : public QWidget {
  public:
    Notice(QWidget* window, const QString& message) : QWidget(window) {
        setAccessibleName(message);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(0, 0, 1, 1);
    }
};

QAccessibleInterface* accessibleNotice(const QString&, QObject* object) {
    auto* notice = dynamic_cast<Notice*>(object);
    return notice != nullptr ? new QAccessibleWidget(notice, QAccessible::Notification) : nullptr;
}

} // namespace

void announce(QWidget* window, const QString& message) {
    // Nobody listens: nothing to leave in the window.
    if (!QAccessible::isActive())
        return;
    // Installed once however often it is asked.
    QAccessible::installFactory(accessibleNotice);
    // Each message an object of its own: a screen reader that reads it late still finds its
    // words, and two that come together are not taken for one.
    auto* notice = new Notice(window, message);
    notice->show();
    QTimer::singleShot(kNoticeMs, notice, &QObject::deleteLater);
}

} // namespace ui

#endif
