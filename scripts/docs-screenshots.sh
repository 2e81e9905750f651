#!/usr/bin/env bash
# Draws the README's pictures of the window again: a whole run, one still at its last step,
# one whose second step failed, and the same with Details open, each in the sandbox under
# Xvfb through scripts/screenshot.sh. The states these pictures show are held by tests that
# read the window: app_x11_whole_run, app_x11_busy_sign_changes (with
# app_x11_running_step_shows_its_latest_output for the line under the running step),
# app_x11_failed_run and app_x11_details_through_atspi.
# Usage: scripts/docs-screenshots.sh INSTALLER [FOLDER]   (FOLDER defaults to docs/)
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: $0 INSTALLER [FOLDER]" >&2; exit 2; }
installer=$1
scripts_dir=$(cd "$(dirname "$0")" && pwd)
folder=${2:-$scripts_dir/../docs}

shot() { "$scripts_dir/screenshot.sh" "$installer" "$folder/$1" "${@:2}"; }
shot installer-window.png
shot installer-window-running.png TOVIK_STANDIN_SLOW_OPEN=60
shot installer-window-failed.png TOVIK_STANDIN_FAIL_UP=1
# Close has the focus at the end; the button before it is Details.
SCREENSHOT_KEYS="shift+Tab shift+Tab space" shot installer-window-details.png TOVIK_STANDIN_FAIL_UP=1
