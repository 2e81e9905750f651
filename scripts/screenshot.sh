#!/usr/bin/env bash
# Runs the installer in a real X window under Xvfb, waits for its run to end (the Close
# button stands once the steps are done) and saves a PNG of the window.
# Usage: scripts/screenshot.sh INSTALLER OUT.png
set -euo pipefail

if [ "${1:-}" != "--inside" ]; then
    [ $# -eq 2 ] || { echo "usage: $0 INSTALLER OUT.png" >&2; exit 2; }
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside "$1" "$2"
fi

installer=$2
out=$3
mkdir -p "$(dirname "$out")"
rm -f "$out"

# A real X window, not the offscreen stand-in the tests use; a run that waits for Close.
QT_QPA_PLATFORM=xcb TOVIK_INSTALL_QUIT= "$installer" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT

window=""
for _ in $(seq 100); do
    window=$(xwininfo -root -tree 2>/dev/null | awk '/"Install tovik"/ { print $1; exit }')
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "the installer ended before showing its window" >&2; exit 1; }
    sleep 0.1
done
[ -n "$window" ] || { echo "no window titled \"Install tovik\" appeared" >&2; exit 1; }

# The run has no steps yet; give it time to finish and paint.
sleep 1.5
kill -0 "$pid" 2>/dev/null || { echo "the installer ended while waiting for Close" >&2; exit 1; }
import -window "$window" "$out"

size=$(identify -format "%wx%h" "$out")
echo "saved $out ($size)"
[ "$size" = "460x300" ] || { echo "expected a 460x300 window, got $size" >&2; exit 1; }
