// The installer's setup steps, in the order the runner takes them, each as the runner sees it: a
// title to show and an action that reports how it went, which has its effects on the world
// through the Effects it is handed (setup/effects.h).
#pragma once

#include "setup/effects.h"
#include "setup/install_settings.h"
#include "setup/path_advice.h"
#include "setup/remedy.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct StepOutcome {
    bool ok = false;
    std::string note;
    // For a failed step.
    Remedy remedy = Remedy::terminalCommand;
};

struct Step {
    std::string title;
    // State that the steps of a list share (the tool's path) is captured by shared pointer, so
    // that a copy of the list shares it too.
    std::function<StepOutcome(Effects&)> run;
    // Asked once every step of a run has succeeded, when given: what the user should know
    // beyond "Done" (after getting the tool, how a new Terminal window reaches it), or nothing.
    std::function<std::optional<PathAdvice>(Effects&)> onceAllDone = nullptr;
};

std::vector<Step> steps(const InstallSettings& settings);
