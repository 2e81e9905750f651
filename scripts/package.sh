#!/usr/bin/env bash
# Usage: scripts/package.sh [--sandbox]
#
# Builds the installer for release (Debian's hardening flags from dpkg-buildflags, stripped)
# and packs it into a Debian package with CPack, in build-package/. The last line printed is
# the package's SHA-256 and path, as sha256sum prints them (sha256sum -c checks it).
#
# The build-time install settings come from the environment, each one passed to CMake when
# set, the defaults of cmake/InstallSettings.cmake otherwise:
#   TOVIK_INSTALL_SCRIPT_URL     HTTPS address of the tool's install script
#   TOVIK_INSTALL_SCRIPT_FILE    that script as it is published: its SHA-256 is the digest
#   TOVIK_INSTALL_SCRIPT_DIGEST  its SHA-256 digest, when the file is not at hand (or the same)
#   TOVIK_DOWNLOAD_PAGE          HTTPS page where users get a new installer (optional)
#   TOVIK_STORE_APP              the companion app's reverse-DNS id
# A package whose digest is the all-zero placeholder could never install the tool, so it is
# refused. --sandbox builds one on purpose for scripts/sandbox.sh instead: the digest of the
# install script that the sandbox serves (and neither digest nor file may be named).
#
# The same commit and settings give the same package, byte for byte: the build is
# reproducible (cmake/Reproducible.cmake) and every time stamp is SOURCE_DATE_EPOCH, by
# default the time of the last commit.
set -euo pipefail
# Named from wherever the script was called.
if [ -n "${TOVIK_INSTALL_SCRIPT_FILE-}" ]; then
    TOVIK_INSTALL_SCRIPT_FILE=$(realpath -- "$TOVIK_INSTALL_SCRIPT_FILE")
fi
cd "$(dirname "$0")/.."
root=$PWD

fail() {
    echo "package: $*" >&2
    exit 2
}

sandbox=false
case "${1-}" in
--sandbox) sandbox=true ;;
"") ;;
*) fail "usage: scripts/package.sh [--sandbox]" ;;
esac
[ $# -le 1 ] || fail "usage: scripts/package.sh [--sandbox]"

if $sandbox; then
    [ -z "${TOVIK_INSTALL_SCRIPT_DIGEST-}" ] && [ -z "${TOVIK_INSTALL_SCRIPT_FILE-}" ] ||
        fail "--sandbox uses the sandbox's digest; unset TOVIK_INSTALL_SCRIPT_DIGEST" \
            "and TOVIK_INSTALL_SCRIPT_FILE"
    TOVIK_INSTALL_SCRIPT_DIGEST=$(scripts/sandbox.sh --digest)
elif [ -z "${TOVIK_INSTALL_SCRIPT_FILE-}" ] && [[ "${TOVIK_INSTALL_SCRIPT_DIGEST-}" =~ ^0*$ ]]; then
    fail "TOVIK_INSTALL_SCRIPT_DIGEST is unset or the all-zero placeholder: such a package" \
        "never installs the tool. Name the published install script with" \
        "TOVIK_INSTALL_SCRIPT_FILE (or its SHA-256 with TOVIK_INSTALL_SCRIPT_DIGEST)," \
        "or build a package for the sandbox with --sandbox."
fi

if [ -z "${SOURCE_DATE_EPOCH-}" ]; then
    SOURCE_DATE_EPOCH=$(git -c safe.directory='*' log -1 --format=%ct 2>/dev/null) ||
        fail "not a git checkout: set SOURCE_DATE_EPOCH to the sources' time"
fi
export SOURCE_DATE_EPOCH

scripts/deps.sh

settings=()
for name in TOVIK_INSTALL_SCRIPT_URL TOVIK_INSTALL_SCRIPT_FILE TOVIK_INSTALL_SCRIPT_DIGEST \
    TOVIK_DOWNLOAD_PAGE TOVIK_STORE_APP; do
    if [ -n "${!name-}" ]; then
        settings+=("-D$name=${!name}")
    else
        settings+=("-U$name") # back to the default, whatever an earlier run kept
    fi
done

# Debian's flags, with every hardening feature; the optimisation level comes from them too.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    # A base folder makes the cache hand the compiler relative paths, which the folder maps
    # of a reproducible build do not meet: a package built through the cache would then
    # differ from one built without it.
    unset CCACHE_BASEDIR
fi

build="$root/build-package"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVIK_TESTS=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr -DTOVIK_REPRODUCIBLE=ON "${launcher[@]}" \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG \
    -DCMAKE_EXE_LINKER_FLAGS="$ldflags" "${settings[@]}" >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)"

rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >/dev/null)
packages=("$build"/*.deb)
[ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || fail "cpack made no single .deb"
sha256sum "${packages[0]}"
