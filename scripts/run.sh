#!/usr/bin/env bash
# Builds the installer and runs it in a sandbox (scripts/sandbox.sh): a throwaway home, the
# stand-in tool and companion app, and the install script served over HTTPS on loopback, so
# the whole job succeeds on any machine without touching the real home. With a display the
# window opens there; without one it runs under Xvfb and a screenshot of the finished window
# is saved.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVIK_TESTS=ON "${launcher[@]}" \
    -DTOVIK_INSTALL_SCRIPT_DIGEST="$(scripts/sandbox.sh --digest)" >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target tovik-installer

if [ -n "${DISPLAY:-}" ] && [ -z "${CI:-}" ]; then
    exec scripts/sandbox.sh build/entry/tovik-installer
fi
scripts/screenshot.sh build/entry/tovik-installer build/installer-window.png
