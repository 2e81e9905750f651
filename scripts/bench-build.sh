#!/usr/bin/env bash
# Usage: scripts/bench-build.sh FOLDER TARGET...
# The benchmarks' one configure step: a Release build in FOLDER with the benchmarks and
# without the tests, expecting the install script that scripts/sandbox.sh serves (so the
# installer can do its steps there), through ccache when it is installed; then builds the
# TARGETs. Quiet unless something fails.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 2 ] || { echo "usage: $0 FOLDER TARGET..." >&2; exit 2; }
dir=$1
shift
scripts/deps.sh

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVIK_BENCH=ON -DTOVIK_TESTS=OFF \
    -DTOVIK_INSTALL_SCRIPT_DIGEST="$(scripts/sandbox.sh --digest)" "${launcher[@]}" &&
    cmake --build "$dir" -j "$(nproc 2>/dev/null || echo 2)" --target "$@"; } >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
fi
