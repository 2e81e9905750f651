// Keeping a run going while the user looks elsewhere: on macOS, App Nap (which slows the
// timers and the input and output of an app whose window is hidden and unchanging) and idle
// sleep (which would stall a download past its stall limit) are held off while a run goes on.
// Elsewhere it does nothing. Plain C++ header; main thread only.
#pragma once

namespace ui {

class StayAwake {
  public:
    StayAwake() = default;
    StayAwake(const StayAwake&) = delete;
    StayAwake& operator=(const StayAwake&) = delete;
    ~StayAwake() { release(); }

    // From the run's first step; holding twice holds once.
    void hold();
    // At the run's end, whether it succeeded or failed; nothing when not held. A stopped run
    // ends the process, and the system lets go with it.
    void release();
    // Always false where there is nothing to hold.
    bool held() const { return activity_ != nullptr; }

  private:
    // The system's token for the activity while it is held; stays null where there is none.
    void* activity_ = nullptr;
};

} // namespace ui
