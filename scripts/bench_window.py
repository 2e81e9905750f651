"""The measuring half of scripts/bench-window.sh: tovik-installer's entry point with no steps
(TOVIK_INSTALL_QUIT=1) against a bare Qt program that only shows an empty 460x300 window and
quits, and the bare window with one plain label; interleaved, prints the medians of wall time
from start to exit and of peak memory, and their ratios to the bare window.
Usage: bench_window.py BUILD_FOLDER RUNS QT_PLATFORM"""
import os, statistics, subprocess, sys, time
from bench_interleaved import interleaved

build, runs, platform = sys.argv[1], int(sys.argv[2]), sys.argv[3]
env = dict(os.environ, QT_QPA_PLATFORM=platform, TOVIK_INSTALL_QUIT="1")
bare = [build + "/bench/bench_window_bare"]
programs = {
    "bare window": bare,
    "bare window + label": bare + ["--label"],
    "tovik-installer": [build + "/bench/bench_installer_empty"],
}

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
