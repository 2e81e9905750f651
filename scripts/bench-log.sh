#!/usr/bin/env bash
# Builds the log benchmark (build-log-bench) and prints what the run's log costs per command:
# the log alone for a typical command and for 3 MiB of output, and a real shell("true") with
# the log against one without. Medians of interleaved repetitions, as the machine is shared.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=${BENCH_DIR:-build-log-bench} # another folder may be named through BENCH_DIR
scripts/bench-build.sh "$dir" log_bench

results=$(mktemp)
trap 'rm -f "$results"' EXIT
"$dir/bench/log_bench" --benchmark_repetitions="${REPETITIONS:-9}" \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_out="$results" --benchmark_out_format=json >/dev/null
python3 scripts/bench_log.py "$results"
