#!/usr/bin/env bash
# Installs what building, running and testing the installer needs on Debian; does nothing
# when everything is already there. Not run as root, it runs apt-get through sudo.
set -euo pipefail

packages=(
    cmake ninja-build g++ clang-format
    clang libclang-rt-dev libc++-dev libc++abi-dev googletest python3-yaml libgnustep-base-dev
    qt6-base-dev qt6-qpa-plugins libqt6svg6 fonts-dejavu-core
    libgtest-dev libgmock-dev libbenchmark-dev
    zsh curl openssl python3 coreutils perl ccache tmux python3-tqdm python3-rich
    xvfb xauth x11-apps imagemagick
    git dpkg-dev lintian desktop-file-utils appstream man-db x11-utils
    openbox xdotool xclip dbus-daemon at-spi2-core python3-pyatspi python3-gi
    weston qt6-wayland
    tesseract-ocr tesseract-ocr-eng xfce4-settings python3-xlib
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
# dpkg and the packages' own scripts tell of every package they set up, thousands of lines on
# a fresh machine, whatever apt-get's -qq says: they go to a log, whose end is shown when the
# install fails. Nothing may stop to ask a question that the log would hide (a changed
# configuration file is kept), and sudo drops the environment: hence env.
log=$(mktemp "${TMPDIR:-/tmp}/tovik-deps.XXXXXX")
if ! $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold \
    "${missing[@]}" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "deps: installing failed; apt-get's whole output is in $log" >&2
    exit 1
fi
rm -f "$log"
