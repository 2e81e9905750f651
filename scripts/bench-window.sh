#!/usr/bin/env bash
# Measures tovik-installer's entry point with no steps (TOVIK_INSTALL_QUIT=1) against a bare Qt program that only
# shows an empty 460x300 window and quits: median wall time from start to exit and median
# peak memory, side by side, as ratios (target: both at most 1.15). A third program, the bare
# window with one plain label, shows how much of the difference is the toolkit setting up
# text at all. Runs on Qt's offscreen platform, then in a real X window under Xvfb.
# Usage: scripts/bench-window.sh [runs]   (default 40 runs of each program)
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--measure" ]; then
    platform=$2
    runs=$3
    QT_QPA_PLATFORM=$platform TOVIK_INSTALL_QUIT=1 exec python3 - "$platform" "$runs" <<'PY'
import os, statistics, subprocess, sys, time
sys.path.insert(0, "scripts")
from bench_interleaved import interleaved

platform, runs = sys.argv[1], int(sys.argv[2])
bare = ["build-app-bench/bench/bench_window_bare"]
programs = {
    "bare window": bare,
    "bare window + label": bare + ["--label"],
    "tovik-installer": ["build-app-bench/bench/bench_installer_empty"],
}

def once(command):
    start = time.perf_counter()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{command} ended with status {status}")
    return elapsed * 1000, usage.ru_maxrss  # milliseconds, kilobytes

samples = interleaved({name: lambda c=command: once(c) for name, command in programs.items()},
                      runs)

medians = {name: (statistics.median(s[0] for s in runs_),
                  statistics.median(s[1] for s in runs_)) for name, runs_ in samples.items()}
base_time, base_memory = medians["bare window"]
print(f"{platform}: median of {runs} runs each; ratios to the bare window (target <= 1.15)")
for name, (ms, kb) in medians.items():
    print(f"  {name:21} {ms:7.1f} ms {ms / base_time:6.3f}   {kb:8.0f} KB peak {kb / base_memory:6.3f}")
PY
fi

runs=${1:-40}
cmake -S . -B build-app-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVIK_BENCH=ON \
    -DTOVIK_TESTS=OFF >/dev/null
cmake --build build-app-bench -j 2 --target bench_installer_empty bench_window_bare >/dev/null

"$0" --measure offscreen "$runs"
if command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1024x768x24" "$0" --measure xcb "$runs"
fi
