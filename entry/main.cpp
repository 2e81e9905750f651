// The program's entry point: the real setup steps, in the installer's window or on standard
// output.
#include "entry/run_installer.h"

int main(int argc, char** argv) {
    return runInstaller(argc, argv);
}
