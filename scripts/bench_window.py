"""The measuring half of scripts/bench-window.sh: tovik-installer's entry point with no steps
(TOVIK_INSTALL_QUIT=1) against a bare Qt program that only shows an empty 460x300 window and
quits, and the bare window with one plain label; interleaved, prints the medians of wall time
from start to exit and of peak memory, and their ratios to the bare window. With a reference
build folder (another version's build-app-bench), its installer runs alongside, and the last
line gives this installer's figures as ratios to it. With TOVIK_BENCH_CPU set to a CPU's
number, every program runs on that CPU alone: on a machine of two or three CPUs, whether a
program's threads happen to run side by side splits its times into two heaps, and the medians
jump between them; on one CPU they do not.
Usage: bench_window.py BUILD_FOLDER RUNS QT_PLATFORM [REFERENCE_BUILD_FOLDER]"""
import os, statistics, subprocess, sys, time
from bench_interleaved import interleaved

build, runs, platform = sys.argv[1], int(sys.argv[2]), sys.argv[3]
reference = sys.argv[4] if len(sys.argv) > 4 else None
env = dict(os.environ, QT_QPA_PLATFORM=platform, TOVIK_INSTALL_QUIT="1")
cpu = os.environ.get("TOVIK_BENCH_CPU")
pinned = ["taskset", "-c", cpu] if cpu else []
bare = pinned + [build + "/bench/bench_window_bare"]
programs = {
    "bare window": bare,
    "bare window + label": bare + ["--label"],
    "tovik-installer": pinned + [build + "/bench/bench_installer_empty"],
}
if reference:
    programs["reference installer"] = pinned + [reference + "/bench/bench_installer_empty"]

def once(command):
    start = time.perf_counter()
    child = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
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
if reference:
    (ms, kb), (old_ms, old_kb) = medians["tovik-installer"], medians["reference installer"]
    print(f"  against the reference: time {ms / old_ms:6.3f}, peak memory {kb / old_kb:6.3f}")
