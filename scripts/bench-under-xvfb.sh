#!/usr/bin/env bash
# Runs a benchmark's command with a real X server: Xvfb kept running between programs, as a
# desktop's server keeps running while its window manager stays connected. A server that
# started afresh each time its last client left would put its own restart into every figure.
# Usage: scripts/bench-under-xvfb.sh COMMAND...
set -euo pipefail
exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$@"
