// A setup step as the runner sees it: a title to show and an action that reports how it went,
// which has its effects on the world through the Effects it is handed (setup/effects.h).
#pragma once

#include "setup/effects.h"

#include <functional>
#include <memory>
#include <string>

// What mends a failed step. Most failures are finished by hand with the command for Terminal;
// an install script that is not the expected one is not, as that command fetches the same.
enum class Remedy {
    terminalCommand,
    // The script has changed since this installer was made, or was changed on the way.
    newInstaller,
    // The network answered with a web page of its own (a sign-in page, say): try again once
    // it lets the script through.
    tryAgainOnceNetworkAllows,
};

struct StepOutcome {
    bool ok = false;
    std::string note;
    // For a failed step.
    Remedy remedy = Remedy::terminalCommand;
};

struct Step {
    std::string title;
    // Shared so that copies of a step share the action and whatever state it captured.
    std::shared_ptr<std::function<StepOutcome(Effects&)>> run;
};

inline Step makeStep(std::string title, std::function<StepOutcome(Effects&)> action) {
    return Step{std::move(title),
                std::make_shared<std::function<StepOutcome(Effects&)>>(std::move(action))};
}
