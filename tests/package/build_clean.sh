#!/bin/sh
# Usage: build_clean.sh SOURCE OUT
# Builds the sandbox package (scripts/package.sh --sandbox) from a clean copy of SOURCE: the
# files git tracks there, as they stand, and nothing else (no build folders, no untracked
# files), put into OUT/checkout. OUT/package-path then holds the .deb's path. Its time stamps
# are those of SOURCE's last commit, as the copy has no history of its own.
set -eu
src=$1
out=$2

if [ ! -e "$src/.git" ]; then
    echo "$src is not a git checkout: nothing says which files are the sources"
    exit 77
fi
rm -rf "$out"
mkdir -p "$out/checkout"
# safe.directory: CI may check the sources out as another user than the one testing.
git -c safe.directory='*' -C "$src" ls-files -z >"$out/files"
(cd "$src" && tar --null --files-from="$out/files" --ignore-failed-read -cf -) |
    tar -xf - -C "$out/checkout"

if [ -z "${SOURCE_DATE_EPOCH-}" ]; then
    SOURCE_DATE_EPOCH=$(git -c safe.directory='*' -C "$src" log -1 --format=%ct)
fi
export SOURCE_DATE_EPOCH

# The compiler cache lives next to OUT, kept between runs, unless one is named: tests write
# nothing into the real home.
export CCACHE_DIR="${CCACHE_DIR:-$out.ccache}"
# The sandbox package takes its settings from the sandbox, none from this environment.
unset TOVIK_INSTALL_SCRIPT_URL TOVIK_INSTALL_SCRIPT_FILE TOVIK_INSTALL_SCRIPT_DIGEST \
    TOVIK_DOWNLOAD_PAGE TOVIK_STORE_APP
if ! "$out/checkout/scripts/package.sh" --sandbox >"$out/build.out" 2>"$out/build.err"; then
    cat "$out/build.out" "$out/build.err"
    exit 1
fi
# The last line is the package's SHA-256, two spaces and its path.
tail -n 1 "$out/build.out" | cut -d ' ' -f 3- >"$out/package-path"
echo "built $(cat "$out/package-path") ($(wc -c <"$(cat "$out/package-path")") bytes)"
