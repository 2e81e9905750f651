#!/usr/bin/env bash
# Runs the installer in a real X window under Xvfb, inside scripts/sandbox.sh, waits for its
# run to end (SCREENSHOT_WAIT seconds, default 3) and saves a PNG of the window. Variables
# given after the file name go to the installer (the sandbox's stand-ins read theirs, e.g.
# TOVIK_STANDIN_FAIL_UP=1 for a run that stops at its second step, TOVIK_STANDIN_SLOW_OPEN=60
# for one still at its last step). SCREENSHOT_KEYS, when set, are keys pressed in the window
# just before the picture is taken (xdotool's names: "shift+Tab space" presses the button
# before Close).
# Usage: scripts/screenshot.sh INSTALLER OUT.png [NAME=VALUE...]
set -euo pipefail

[ $# -ge 2 ] || { echo "usage: $0 INSTALLER OUT.png [NAME=VALUE...]" >&2; exit 2; }
installer=$1
out=$2
shift 2
mkdir -p "$(dirname "$out")"
rm -f "$out"

# A display of its own, numbered by the server once it is ready: two runs started together
# (parallel tests) could otherwise be handed the same number. -noreset: the window checks
# below connect and leave, and a server whose last client leaves starts afresh, refusing the
# installer should it connect just then.
coproc XVFB { exec Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp -noreset 2>/dev/null; }
xvfb_pid=$XVFB_PID
read -r -t 30 number <&"${XVFB[0]}" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$number"
pid=""
end_all() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    kill "$xvfb_pid" 2>/dev/null || true
}
trap end_all EXIT

# A real X window, not the offscreen stand-in the tests use; a run that waits for Close, in
# the sandbox, so that its steps never touch the real home or reach the network.
scripts_dir=$(cd "$(dirname "$0")" && pwd)
"$scripts_dir/sandbox.sh" env QT_QPA_PLATFORM=xcb TOVIK_INSTALL_QUIT= TOVIK_INSTALL_ONLY= "$@" \
    "$installer" >/dev/null &
pid=$!

title="Install tovik"
shown() { xwd -name "$title" -silent -out /dev/null 2>/dev/null; }
for _ in $(seq 100); do
    shown && break
    kill -0 "$pid" 2>/dev/null || { echo "the installer ended before showing its window" >&2; exit 1; }
    sleep 0.1
done
shown || { echo "no window titled \"$title\" appeared" >&2; exit 1; }

# Time for the run to finish and paint.
sleep "${SCREENSHOT_WAIT:-3}"
kill -0 "$pid" 2>/dev/null || { echo "the installer ended while waiting for Close" >&2; exit 1; }
if [ -n "${SCREENSHOT_KEYS:-}" ]; then
    # shellcheck disable=SC2086 # one key name a word
    xdotool search --name "$title" windowfocus --sync key --delay 100 $SCREENSHOT_KEYS
    sleep 0.5
fi
import -window "$title" "$out"

size=$(identify -format "%wx%h" "$out")
echo "saved $out ($size)"
# 460 wide; 300 tall unless its lines needed more.
case $size in
460x*) [ "${size#460x}" -ge 300 ] || { echo "window too short: $size" >&2; exit 1; } ;;
*) echo "expected a window 460 wide, got $size" >&2; exit 1 ;;
esac
