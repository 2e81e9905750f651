"""Ratios for scripts/bench-shell.sh: the shell runner against the plainest way of doing the
same work, from Google Benchmark's JSON results, and the runner's peak memory as its output
grows, from runs of the peak-memory program.
Usage: bench_shell.py RESULTS.json PEAK_PROGRAM [RUNS]"""
import json
import statistics
import subprocess
import sys

from bench_interleaved import interleaved

SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
MiB = 1 << 20
GiB = 1 << 30

runs = json.load(open(sys.argv[1]))["benchmarks"]
# In seconds, so that benchmarks timed in different units can be set against each other.
median = {r["run_name"].split("/")[0]: r["real_time"] * SECONDS[r["time_unit"]] for r in runs
          if r.get("aggregate_name") == "median"}
rate = {r["run_name"].split("/")[0]: r["bytes_per_second"] for r in runs
        if r.get("aggregate_name") == "median" and "bytes_per_second" in r}


def line(label, value, target=None):
    print(f"{label:<56} {value:8.3f}" + (f"  (target <= {target})" if target else ""))


def ratio(label, mine, plain, target=None):
    line(label, median[mine] / median[plain], target)


print()
ratio("shell(\"true\") / spawn zsh -lc true and wait", "ShellTrue", "SpawnAndWaitTrue", 1.05)
ratio("1 GiB of text: shell / zsh -lc ... | cat > /dev/null", "Shell1GiBText",
      "Pipeline1GiBText", 1.5)
ratio("1 GiB of text, running step's line on: shell / ... | cat", "Shell1GiBTextLive",
      "Pipeline1GiBText", 1.5)
ratio("1 GiB of NUL: shell / zsh -lc ... | cat > /dev/null", "Shell1GiBNul", "Pipeline1GiBNul",
      1.5)
print(f"{'   (1 GiB of text read by shell in':<56} {median['Shell1GiBText']:8.3f} s)")

# The renderer runs on the Details' copy once the command has ended; the reading it follows
# takes the same time whatever the bytes, so the text read stands for both.
ratio("renderer, 1 MiB capped text lines / reading 1 GiB", "Render1MiBText", "Shell1GiBText",
      0.05)
ratio("renderer, 1 MiB capped progress redraws / reading 1 GiB", "Render1MiBProgress",
      "Shell1GiBText", 0.05)
for name, what in (("Render1MiBText", "text lines"), ("Render1MiBProgress", "progress redraws")):
    print(f"{'   (renderer on ' + what + ', MB/s':<56} {rate[name] / 1e6:8.1f})")

# Output crafted to cost the most per byte against as much plain text: the renderer stays linear
# in what it is given, whatever that is.
for name, what in (("Render1MiBInserts", "blanks inserted"), ("Render1MiBErases", "erased screens"),
                   ("Render1MiBRepeats", "repeats to the margin"),
                   ("Render1MiBOneLine", "a single line")):
    ratio(f"renderer, 1 MiB of {what} / of text lines", name, "Render1MiBText", 10)

ratio("lastLine: 100 MiB text / small text", "LastLine100MiB", "LastLineSmall", "~1")


def peakRun(commandLine, live=False):
    def run():
        report = subprocess.run([sys.argv[2]] + (["--live"] if live else []) + [commandLine],
                                check=True, capture_output=True, text=True).stdout
        fields = dict(entry.split() for entry in report.splitlines())
        return int(fields["output_bytes"]), float(fields["peak_rss_bytes"])
    return run


text = "yes 'compiling module 42 of 97' | head -c {}"
samples = interleaved({"big": peakRun(text.format(GiB)), "small": peakRun(text.format(MiB)),
                       "big live": peakRun(text.format(GiB), live=True)},
                      int(sys.argv[3]) if len(sys.argv) > 3 else 3, warm=1)
for name, size in (("big", GiB), ("small", MiB), ("big live", GiB)):
    seen = {count for count, _ in samples[name]}
    if seen != {size}:
        sys.exit(f"the observer saw {sorted(seen)} bytes, not {size}")
big = statistics.median(peak for _, peak in samples["big"])
small = statistics.median(peak for _, peak in samples["small"])
big_live = statistics.median(peak for _, peak in samples["big live"])
line("peak resident memory, 1 GiB of output - 1 MiB (MiB)", (big - small) / MiB, 16)
line("   the same, running step's line on (MiB)", (big_live - small) / MiB, 16)
print(f"{'   (peak resident memory for 1 MiB of output, MiB':<56} {small / MiB:8.1f})")
