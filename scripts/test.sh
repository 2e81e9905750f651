#!/usr/bin/env bash
# Builds the installer and runs every test twice: in the normal build and in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer; then the tests of the hand-offs between the
# worker and the main thread once more under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
export QT_QPA_PLATFORM=offscreen

# The end-to-end tests run the installer in a sandbox that serves a stand-in install script:
# the build must expect that script's digest.
digest=$(scripts/sandbox.sh --digest)

configure() { # folder, extra cmake arguments...
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTOVIK_INSTALL_SCRIPT_DIGEST="$digest" -DTOVIK_TESTS=ON "$@" >/dev/null
}

configure build
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --output-on-failure

supp="$PWD/tests/sanitizers"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS="suppressions=$supp/lsan.supp"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
configure build-asan -DTOVIK_SANITIZE=ON
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan -j "$jobs" --output-on-failure

# atexit_sleep_ms=0: the tests time how fast an installer process ends.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:atexit_sleep_ms=0:suppressions=$supp/tsan.supp"
configure build-tsan -DTOVIK_TSAN=ON
cmake --build build-tsan -j "$jobs" --target app_runner_test app_process_test app_child e2e_window_test
ctest --test-dir build-tsan -j "$jobs" --output-on-failure -L threads
