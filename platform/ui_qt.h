// The toolkit side of the UI layer: which widget stands behind a platform view or window.
// Only platform/ and tests that inspect widgets include this header.
#pragma once

#include "platform/ui.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace platform {

struct View::Impl {
    QPointer<QWidget> widget;
};

struct Window::Impl {
    QPointer<QWidget> widget;
};

inline QWidget* widgetOf(const View& view) {
    return view.impl().widget;
}
inline QWidget* widgetOf(const Window& window) {
    return window.impl().widget;
}

// The colour a semantic colour stands for under the application's current palette.
QColor resolvedColor(Color color);

// Lets the window holding the widget grow to fit content that needs more height.
void fitWindowToContent(QWidget* widget);

// True on the thread that runs the event loop (or when there is no application yet).
bool isMainThread();

} // namespace platform
