// The running copy's side of one copy at a time: a later copy started while this one shows
// its window asks it to come to the front (platform::askToBringWindowToFront), and this window
// comes. Plain C++ header.
#pragma once

#include <string>

class QWidget;

namespace ui {

// Brings the window to the front whenever a later copy asks at `path`, for as long as the
// window lasts; nothing when the path is empty or cannot be listened at.
void bringToFrontWhenAsked(QWidget* window, const std::string& path);

} // namespace ui
