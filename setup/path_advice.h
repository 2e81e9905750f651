// What makes a new Terminal window find the tool when it does not (setup/new_terminal.h), in
// plain words the run's end can show.
#pragma once

#include <string>

struct PathAdvice {
    // The folder that holds the tool, as shown text, within the home from "~".
    std::string toolFolder;
    // For zsh and bash: the start-up file that the shell reads in a new window, shown the same
    // way, and the line that adds the folder to its search path there. Both empty for another
    // shell, whose own way of adding a folder the user is left to.
    std::string startUpFile;
    std::string lineToAdd;

    bool operator==(const PathAdvice&) const = default;
};
