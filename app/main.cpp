// The program's entry point: the command line first, then the real setup steps, in the
// installer's window or on standard output.
#include "app/arguments.h"
#include "app/run_installer.h"

int main(int argc, char** argv) {
    arguments::answer(argc, argv);
    runInstaller();
}
