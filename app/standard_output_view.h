// The view of a run without a display: each line goes to standard output as it appears, and
// again whenever its text changes.
#pragma once

#include "app/installer_view.h"

class StandardOutputView final : public InstallerView {
  public:
    Line addLine(const std::string& text, LineColor color, bool small) override;
    void setLineText(Line line, const std::string& text) override;
    void setBusy(Line, bool) override {}
    void removeLinesFrom(Line) override {}
    void endRun(const RunEnd& end) override;
    void runOnMain(const std::function<void()>& job) override { job(); }
    [[noreturn]] void endProcess(int status) override;

  private:
    Line count_ = 0;
};
