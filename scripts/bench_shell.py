"""Ratios for scripts/bench-shell.sh: the shell runner against the plainest way of doing the
same work, from Google Benchmark's JSON results and the peak-memory program's report.
Usage: bench_shell.py RESULTS.json PEAK_REPORT"""
import json
import sys

runs = json.load(open(sys.argv[1]))["benchmarks"]
median = {r["run_name"].split("/")[0]: r["real_time"] for r in runs
          if r.get("aggregate_name") == "median"}
peak = dict(line.split() for line in sys.argv[2].splitlines())


def ratio(label, mine, plain, target):
    value = median[mine] / median[plain]
    print(f"{label:<48} {value:6.3f}  (target <= {target})")


print()
ratio("shell(\"true\") / spawn zsh -lc true and wait", "ShellTrue", "SpawnAndWaitTrue", 1.05)
ratio("256 MiB: shell / zsh -lc ... | cat > /dev/null", "Shell256MiB", "Pipeline256MiB", 1.5)
ratio("lastLine: 100 MiB text / small text", "LastLine100MiB", "LastLineSmall", "~1")
# The filter runs inside the runner's call: what it adds is its own time over the rest.
filtered = median["Filter256MiBText"] / (median["Shell256MiBText"] - median["Filter256MiBText"])
print(f"{'256 MiB of text: control filter / the rest of shell':<48} {filtered:6.3f}  (target <= 0.05)")
nul = median["Filter256MiBNul"] / (median["Shell256MiB"] - median["Filter256MiBNul"])
print(f"{'256 MiB of NUL: control filter / the rest of shell':<48} {nul:6.3f}")
size = float(peak["output_bytes"])
total = float(peak["peak_rss_bytes"])
added = total - float(peak["rss_before_bytes"])
print(f"{'256 MiB: peak resident memory / output size':<48} {total / size:6.3f}  (target <= 1.5)")
print(f"{'   (memory added by the call / output size)':<48} {added / size:6.3f}")
