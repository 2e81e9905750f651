// A setup step as the runner sees it: a title to show and an action that reports how it went.
#pragma once

#include <functional>
#include <memory>
#include <string>

struct StepOutcome {
    bool ok = false;
    std::string note;
};

struct Step {
    std::string title;
    // Shared so that copies of a step share the action and whatever state it captured.
    std::shared_ptr<std::function<StepOutcome()>> run;
};

inline Step makeStep(std::string title, std::function<StepOutcome()> action) {
    return Step{std::move(title),
                std::make_shared<std::function<StepOutcome()>>(std::move(action))};
}
