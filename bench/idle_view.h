// A view of a run that takes what it is told, the running step's lines among it, and does
// nothing with it: what the benchmarks of the reading path follow a command with.
#pragma once

#include "app/run_view.h"

#include <cstddef>
#include <string>

class IdleView final : public RunView {
  public:
    void stepStarted(std::size_t, const std::string&) override {}
    void stepProgress(std::size_t, const std::string&) override {}
    void stepEnded(std::size_t, bool, const std::string&) override {}
    void runEnded(const RunEnd&) override {}
    void retryingFrom(std::size_t) override {}
};
