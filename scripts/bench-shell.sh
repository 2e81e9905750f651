#!/usr/bin/env bash
# Builds the shell runner benchmarks (build-shell-bench) and prints what the runner costs
# next to the plainest way of doing the same work, as ratios: per call, per gigabyte read,
# the memory a gigabyte adds, the renderer on the largest copy it is given. Timings on a busy
# machine are noisy: the medians of several interleaved repetitions are compared.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=${BENCH_DIR:-build-shell-bench} # another folder may be named through BENCH_DIR
scripts/bench-build.sh "$dir" shell_bench shell_peak_memory

results=$(mktemp)
trap 'rm -f "$results"' EXIT
"$dir/bench/shell_bench" --benchmark_repetitions="${REPETITIONS:-5}" \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_out="$results" --benchmark_out_format=json

python3 scripts/bench_shell.py "$results" "$dir/bench/shell_peak_memory" "${REPETITIONS:-5}"
