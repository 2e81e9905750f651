// The program's entry point: the real setup steps, in the installer's window.
#include "app/run_installer.h"

int main() {
    runInstaller();
}
