#!/usr/bin/env bash
# Builds the shell runner benchmarks (build-shell-bench) and prints what the runner costs
# next to the plainest way of doing the same work, as ratios. Timings on a busy machine
# are noisy: the medians of several interleaved repetitions are compared.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=${BENCH_DIR:-build-shell-bench} # another folder may be named through BENCH_DIR
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVIK_BENCH=ON -DTOVIK_TESTS=OFF >/dev/null
cmake --build "$dir" -j 2 --target shell_bench shell_peak_memory >/dev/null

results=$(mktemp)
trap 'rm -f "$results"' EXIT
"$dir/bench/shell_bench" --benchmark_repetitions="${REPETITIONS:-5}" \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_out="$results" --benchmark_out_format=json

peak=$("$dir/bench/shell_peak_memory" "head -c 268435456 /dev/zero")

python3 - "$results" "$peak" <<'PY'
import json, sys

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
size = float(peak["output_bytes"])
total = float(peak["peak_rss_bytes"])
added = total - float(peak["rss_before_bytes"])
print(f"{'256 MiB: peak resident memory / output size':<48} {total / size:6.3f}  (target <= 1.5)")
print(f"{'   (memory added by the call / output size)':<48} {added / size:6.3f}")
PY
