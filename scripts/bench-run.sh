#!/usr/bin/env bash
# Measures a whole happy-path run against what its commands cost by themselves. In the
# sandbox, with the tool already installed and every stand-in instant, side by side in one
# run: the installer's wall time (TOVIK_INSTALL_QUIT=1) minus that of a bare Qt window, which
# is what the toolkit alone costs, against the same command lines run one after another
# through `zsh -lc` by a plain script (and the question to a new Terminal window's zsh). Prints the medians and the ratio (target <= 1.2). A
# fourth row, the bare window with one plain label, shows what the toolkit's first text costs
# by itself (font configuration, font files, shaping), which the bare window never pays.
# Runs on Qt's offscreen platform, then in a real X window under Xvfb. Last, the peak memory of
# a headless run whose step prints 1 MiB of one kind of output, against one that prints
# nothing (scripts/bench_output_memory.py, on Linux).
# Usage: scripts/bench-run.sh [runs]   (default 30)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-30}
scripts/bench-build.sh build-bench tovik-installer bench_window_bare
echo "offscreen:"
scripts/sandbox.sh python3 scripts/bench_run.py "$PWD/build-bench" "$runs" offscreen
if command -v xvfb-run >/dev/null; then
    echo "xcb, under Xvfb:"
    scripts/bench-under-xvfb.sh \
        scripts/sandbox.sh python3 scripts/bench_run.py "$PWD/build-bench" "$runs" xcb
fi
if [ "$(uname)" = Linux ] && [ -x /usr/bin/time ]; then
    echo "peak memory of a headless run whose failing step prints 1 MiB, over one that prints nothing:"
    scripts/sandbox.sh python3 scripts/bench_output_memory.py "$PWD/build-bench" 5
fi
