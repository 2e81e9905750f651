// The installer's entry point with an empty step list: the window, the runner and the way
// out, without any command, for measuring what the program costs next to a bare window.
#include "entry/run_installer.h"

#include <vector>

int main(int argc, char** argv) {
    return runInstaller(argc, argv, [] { return std::vector<Step>{}; });
}
