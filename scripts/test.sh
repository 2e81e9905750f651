#!/usr/bin/env bash
# Builds the installer and runs every test twice: in the normal build and in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
export QT_QPA_PLATFORM=offscreen

# The end-to-end tests run the installer in a sandbox that serves a stand-in install script:
# the build must expect that script's digest.
digest=$(scripts/sandbox.sh --digest)

build() { # folder, extra cmake arguments...
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTOVIK_INSTALL_SCRIPT_DIGEST="$digest" -DTOVIK_TESTS=ON "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}

build build
ctest --test-dir build -j "$jobs" --output-on-failure

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
build build-asan -DTOVIK_SANITIZE=ON
ctest --test-dir build-asan -j "$jobs" --output-on-failure
