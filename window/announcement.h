// Telling assistive technologies what happened, without moving the focus: a step's end, the
// run's end. With Qt 6.8 and later, an announcement (QAccessibleAnnouncementEvent), which
// VoiceOver and Orca speak as it comes. Older Qt has none, nor live regions on AT-SPI; there
// the message is an object of the notification role that appears, which Orca speaks whatever
// has the focus (its default script, which Qt programs get, presents a notification as it
// starts showing, and an alert only when it is a window of its own).
#pragma once

#include <QString>

class QWidget;

namespace ui {

// Main thread only. Said once; never read back by anyone who reads the window.
void announce(QWidget* window, const QString& message);

} // namespace ui
