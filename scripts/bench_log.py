"""Figures for scripts/bench-log.sh: what the run's log costs per command, from Google
Benchmark's JSON results (medians, in microseconds).
Usage: bench_log.py RESULTS.json"""
import json
import sys

runs = json.load(open(sys.argv[1]))["benchmarks"]
median = {r["run_name"].split("/")[0]: r["real_time"] for r in runs
          if r.get("aggregate_name") == "median"}

print()
print(f"{'log of one command, 4 KiB of output':<48} {median['LogCommand4KiB']:9.1f} us  (target < 1000)")
print(f"{'log of one command, 3 MiB of output':<48} {median['LogCommand3MiB']:9.1f} us")
added = median["ShellTrueLogged"] - median["ShellTrue"]
label = 'shell("true") logged - unlogged'
print(f"{label:<48} {added:9.1f} us  (target < 1000;"
      f" {median['ShellTrue']:.0f} us unlogged, noisy)")
