#!/usr/bin/env bash
# Builds the installer and runs every test: in the normal build (GCC, which also builds the
# Debian package and checks it); in a build with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer; the tests of the hand-offs between the worker and the main
# thread once more under ThreadSanitizer; and the code that needs no Qt, with its tests, on
# clang and libc++, the compiler and standard library of a Mac. Every build stops on a warning.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
export QT_QPA_PLATFORM=offscreen

# The end-to-end tests run the installer in a sandbox that serves a stand-in install script:
# the build must expect that script's digest.
digest=$(scripts/sandbox.sh --digest)

# A compiler cache makes a second run cheap. Debug information is kept to line tables, all
# that sanitizer reports and failed assertions need; the sanitizer and libc++ builds are
# optimised at -O1, as the sanitizers' own guides advise, which compiles in about half the
# time of -O2.
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
    # Objects with debug information are otherwise cached per working folder, so a fresh
    # clone elsewhere would compile everything again; the folder in their debug information
    # may then name another clone, which no test reads.
    export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
fi
configure() { # folder, optimisation, extra cmake arguments...
    local dir=$1 optimisation=$2 arg compiler=""
    shift 2
    # A folder set up for another compiler starts afresh: CMake would drop the settings given
    # here when it notices the change itself.
    for arg in "$@"; do
        case $arg in -DCMAKE_CXX_COMPILER=*) compiler=${arg#*=} ;; esac
    done
    if [ -n "$compiler" ] && [ -f "$dir/CMakeCache.txt" ] &&
        ! grep -qx "CMAKE_CXX_COMPILER:[A-Z]*=\(.*/\)\?$compiler" "$dir/CMakeCache.txt"; then
        rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
    fi
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$optimisation -g1 -DNDEBUG" \
        -DTOVIK_INSTALL_SCRIPT_DIGEST="$digest" -DTOVIK_TESTS=ON -DTOVIK_WERROR=ON "$@" >/dev/null
}

# The benchmarks are built too, so that they keep up with the code they measure.
configure build -O2 -DCMAKE_CXX_COMPILER=g++ -DTOVIK_BENCH=ON
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --output-on-failure

supp="$PWD/tests/sanitizers"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS="suppressions=$supp/lsan.supp"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
configure build-asan -O1 -DCMAKE_CXX_COMPILER=clang++ -DTOVIK_SANITIZE=ON
cmake --build build-asan -j "$jobs"
# Tests labelled "slow" wait out a real program's time limit and re-test nothing of ours
# under a sanitizer or another standard library: the normal pass runs them.
# The X server tests, the configure checks and the toolchain checks ran in the normal pass:
# they look at what a desktop, CMake or a compiler makes of the program, while the sanitizers
# watch the same code through the in-process and end-to-end tests.
ctest --test-dir build-asan -j "$jobs" --output-on-failure -LE "slow|toolchain" \
    -E "_x11_|_wayland_|^settings_configure_"

# atexit_sleep_ms=0: the tests time how fast an installer process ends.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:atexit_sleep_ms=0:suppressions=$supp/tsan.supp"
configure build-tsan -O1 -DCMAKE_CXX_COMPILER=g++ -DTOVIK_TSAN=ON
cmake --build build-tsan -j "$jobs" --target app_installer_test app_runner_test app_process_test app_child \
    e2e_window_test
ctest --test-dir build-tsan -j "$jobs" --output-on-failure -L threads

# libc++: GoogleTest from Debian's sources, built once with the same standard library (a
# library built against libstdc++ cannot be linked with it), then everything without Qt.
libcxx=(-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS=-stdlib=libc++)
gtest=$PWD/build-libcxx/googletest
if [ ! -f "$gtest/install/lib/cmake/GTest/GTestConfig.cmake" ]; then
    cmake -S /usr/src/googletest -B "$gtest/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        "${launcher[@]}" "${libcxx[@]}" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON \
        -DCMAKE_INSTALL_PREFIX="$gtest/install" >/dev/null
    cmake --build "$gtest/build" -j "$jobs" >/dev/null
    cmake --install "$gtest/build" >/dev/null
fi
configure build-libcxx -O1 "${libcxx[@]}" -DTOVIK_WINDOW=OFF \
    -DGTest_DIR="$gtest/install/lib/cmake/GTest"
cmake --build build-libcxx -j "$jobs"
ctest --test-dir build-libcxx -j "$jobs" --output-on-failure -LE slow
