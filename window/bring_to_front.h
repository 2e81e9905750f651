// The running copy's side of one copy at a time: a later copy started while this one shows
// its window knocks at a local socket (platform::knockAtRunningCopy), and this window comes to
// the front in answer. Plain C++ header.
#pragma once

#include <string>

class QWidget;

namespace ui {

// Listens at socketPath for the rest of the run; nothing when the path is empty or taken.
void answerLaterCopies(QWidget* window, const std::string& socketPath);

} // namespace ui
