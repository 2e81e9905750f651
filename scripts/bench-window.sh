#!/usr/bin/env bash
# Measures tovik-installer's entry point with no steps (TOVIK_INSTALL_QUIT=1) against a bare
# Qt program that only shows an empty 460x300 window and quits: median wall time from start to
# exit and median peak memory, side by side, as ratios (target: both at most 1.15). A third
# program, the bare window with one plain label, shows how much of the difference is the
# toolkit setting up text at all. Runs on Qt's offscreen platform, then in a real X window
# under Xvfb. Given another version's build folder (its build-app-bench, built by this script
# there), that version's installer runs alongside and a last line compares the two; with
# TOVIK_BENCH_CPU=N every program runs on CPU N alone, which steadies the figures on a small
# machine (see scripts/bench_window.py).
# Usage: scripts/bench-window.sh [runs [reference-build-folder]]   (default 40 runs of each)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-40}
reference=()
[ $# -ge 2 ] && reference=("$(cd "$2" && pwd)")
scripts/bench-build.sh build-app-bench bench_installer_empty bench_window_bare
python3 scripts/bench_window.py "$PWD/build-app-bench" "$runs" offscreen "${reference[@]}"
if command -v xvfb-run >/dev/null; then
    scripts/bench-under-xvfb.sh \
        python3 scripts/bench_window.py "$PWD/build-app-bench" "$runs" xcb "${reference[@]}"
fi
