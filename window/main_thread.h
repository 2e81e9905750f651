// Handing a job from a worker thread to the toolkit's main thread and waiting until it ran.
#pragma once

#include <functional>

namespace ui {

// Runs the job on the main thread between events and returns when it has finished. Called on
// the main thread itself, it runs the job at once.
void runOnMainSync(const std::function<void()>& job);

} // namespace ui
