#!/bin/sh
# Usage: scripts/sandbox.sh [COMMAND [ARGUMENT...]]
#        scripts/sandbox.sh --digest
#
# Runs COMMAND (default: describe the sandbox, then an interactive shell when there is a
# terminal) in a throwaway world where the installer can do its whole job on this machine:
#   - HOME is a fresh folder whose path holds a space, a single quote and a dollar sign;
#   - a local HTTPS server with a throwaway certificate serves the stand-in install.sh, and
#     $HOME/.curlrc trusts that certificate and sends the install address's host and port to
#     the server, so a build's own install address reaches it unchanged;
#   - the stand-in openers (gtk-launch, xdg-open, open) come first on PATH, also for login
#     shells (through $HOME/.zprofile, as macOS's path_helper reorders PATH);
#   - TOVIK_STANDIN_RECORD names the file the stand-ins record their calls in;
#   - XDG_STATE_HOME is unset, so the installer's log lands in the home too;
#   - XDG_RUNTIME_DIR, when the session has none, is a private folder in the sandbox.
# On exit the server is stopped and the sandbox removed; the exit status is COMMAND's.
#
# --digest prints the SHA-256 of the install.sh that the sandbox serves, for configuring a
# build for it: cmake -DTOVIK_INSTALL_SCRIPT_DIGEST="$(scripts/sandbox.sh --digest)" ...
#
# Environment: TOVIK_SANDBOX_URL, the install address to serve (default: the build default
# from cmake/InstallSettings.cmake; its path is taken literally, without percent-decoding).
# Exported to COMMAND besides HOME, PATH and TOVIK_STANDIN_RECORD: TOVIK_SANDBOX (the
# sandbox folder), TOVIK_SANDBOX_URL, TOVIK_SANDBOX_CA (the certificate authority's file),
# TOVIK_SANDBOX_SCRIPT (the install.sh file that is served). The end-to-end tests build their
# sandbox with this script too (tests/e2e_sandbox.h).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
standins="$root/tests/standins"
fixtures="$root/tests/fixtures"

fail() {
    echo "sandbox: $*" >&2
    exit 2
}

sha256() { # file
    if command -v sha256sum >/dev/null 2>&1; then sha256sum "$1"; else shasum -a 256 "$1"; fi |
        cut -c1-64
}

if [ "${1-}" = --digest ]; then
    script=$(mktemp)
    sh "$standins/make_install_script.sh" >"$script" && sha256 "$script"
    status=$?
    rm -f "$script"
    exit "$status"
fi

default_url=$(sed -n 's/^set(_tovik_default_url "\(.*\)")$/\1/p' "$root/cmake/InstallSettings.cmake")
url=${TOVIK_SANDBOX_URL:-$default_url}
case $url in
https://*) ;;
*) fail "the install address must start with https://, got '$url'" ;;
esac
rest=${url#https://}
authority=${rest%%/*}
case $rest in
*/*) path=/${rest#*/} ;;
*) path=/ ;;
esac
path=${path%%#*}
path=${path%%\?*}
case $path in
*/) fail "the install address must name a file, got '$url'" ;;
esac
host=${authority%:*}
case $authority in
*:*) port=${authority##*:} ;;
*) port=443 ;;
esac

base=$(mktemp -d)
server_pid=
command_pid=
stop() { # pid
    if [ -n "$1" ]; then
        kill "$1" 2>/dev/null || true
        wait "$1" 2>/dev/null || true
    fi
}
trap 'stop "$server_pid"; rm -rf "$base"' EXIT
trap 'stop "$command_pid"; exit 129' HUP
trap 'stop "$command_pid"; exit 130' INT
trap 'stop "$command_pid"; exit 143' TERM

home="$base/it's a \$HOME"
certs="$base/certs"
www="$base/www"
mkdir -p "$home" "$www$(dirname "$path")"
# A session without a login manager (a container, su, some ssh logins) has no runtime folder,
# and Qt warns of it in every run. A session's own stays: its display's sockets are there.
if [ -z "${XDG_RUNTIME_DIR-}" ]; then
    mkdir -m 700 "$base/runtime"
    export XDG_RUNTIME_DIR="$base/runtime"
fi
sh "$fixtures/make_cert.sh" "$certs" "$host"
sh "$standins/make_install_script.sh" >"$www$path"

# Made here, as the background job may open it only after the first look below.
: >"$base/server.port"
python3 "$fixtures/https_server.py" "$www" "$certs/server.pem" "$certs/server.key" \
    </dev/null >"$base/server.port" 2>"$base/server.log" &
server_pid=$!
tries=0
until [ "$(wc -l <"$base/server.port")" -ge 1 ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 200 ] || ! kill -0 "$server_pid" 2>/dev/null; then
        cat "$base/server.log" >&2
        fail "the HTTPS server did not start"
    fi
    sleep 0.05
done
server_port=$(head -n 1 "$base/server.port")

curlrc_string() { # value: as a double-quoted .curlrc string
    printf '"%s"' "$(printf '%s' "$1" | sed 's/[\\"]/\\&/g')"
}
shell_word() { # value: as a single-quoted shell word
    printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"
}
{
    echo "cacert = $(curlrc_string "$certs/ca.pem")"
    echo "connect-to = $(curlrc_string "$host:$port:127.0.0.1:$server_port")"
} >"$home/.curlrc"
echo "export PATH=$(shell_word "$standins/openers"):\"\$PATH\"" >"$home/.zprofile"

unset CURL_HOME ZDOTDIR XDG_STATE_HOME
export HOME="$home"
export PATH="$standins/openers:$PATH"
export TOVIK_STANDIN_RECORD="$base/record"
export TOVIK_SANDBOX="$base"
export TOVIK_SANDBOX_URL="$url"
export TOVIK_SANDBOX_CA="$certs/ca.pem"
export TOVIK_SANDBOX_SCRIPT="$www$path"

describe() {
    cat <<EOF
tovik sandbox in $base
  HOME      $HOME
  serving   $url (install.sh, SHA-256 $(sha256 "$www$path"))
            from https://127.0.0.1:$server_port, reached through \$HOME/.curlrc
  openers   gtk-launch, xdg-open and open from $standins/openers, first on PATH
  record    \$TOVIK_STANDIN_RECORD = $TOVIK_STANDIN_RECORD
A build whose install script this sandbox serves:
  cmake -S . -B build-sandbox -DTOVIK_INSTALL_SCRIPT_DIGEST=\$(scripts/sandbox.sh --digest)
EOF
}

set +e
if [ $# -eq 0 ]; then
    describe
    [ -t 0 ] || exit 0
    echo "Leave this shell to remove the sandbox."
    # In the foreground: an interactive shell handles Ctrl-C itself and ignores SIGTERM.
    "${SHELL:-/bin/sh}" -i
    exit
fi
# Waited for in the background, so that a signal to the sandbox ends the command and the
# sandbox at once; stdin is handed over explicitly, as background commands get /dev/null.
exec 3<&0
"$@" <&3 3<&- &
command_pid=$!
exec 3<&-
wait "$command_pid"
