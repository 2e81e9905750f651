#!/usr/bin/env bash
# Checks that no binary in a folder (the app bundle) needs a newer system than the oldest one
# it is meant for, and names each one that does:
#   scripts/check-minimum-os.sh <folder> <oldest version>
# A Mach-O file's minimum is the highest macOS any of its slices records (LC_BUILD_VERSION's
# minos, or the older LC_VERSION_MIN_MACOSX), read with vtool; a Mach-O file that records none
# fails too. So that the check can be tried on Linux, an ELF file's minimum is the kernel
# version of its GNU ABI tag, read with readelf; one without a tag needs nothing. Other files
# are not binaries and are passed over; a folder with no binary at all fails.
set -euo pipefail

if [ $# -ne 2 ] || [ ! -d "$1" ] || ! [[ $2 =~ ^[0-9]+(\.[0-9]+)*$ ]]; then
    echo "usage: $0 <folder> <oldest version, such as 13.0>" >&2
    exit 2
fi
folder=$1
oldest=$2

# Whether dotted version $1 is newer than $2; a missing part counts as 0 (13 = 13.0).
newer() {
    local IFS=. i
    local -a a b
    read -ra a <<<"$1"
    read -ra b <<<"$2"
    for ((i = 0; i < ${#a[@]} || i < ${#b[@]}; i++)); do
        if ((10#${a[i]:-0} != 10#${b[i]:-0})); then
            ((10#${a[i]:-0} > 10#${b[i]:-0}))
            return
        fi
    done
    return 1
}

# The kind of binary from the file's first four bytes: macho, elf or nothing.
kind() {
    case $(od -An -tx1 -N4 "$1" 2>/dev/null | tr -d ' \n') in
    feedface | feedfacf | cefaedfe | cffaedfe | cafebabe | bebafeca) echo macho ;;
    7f454c46) echo elf ;;
    esac
}

# Every minimum the binary records, one a line.
minimums() {
    if [ "$2" = macho ]; then
        vtool -show-build "$1" | awk '
            $1 == "cmd" { command = $2 }
            command == "LC_BUILD_VERSION" && $1 == "minos" { print $2 }
            command == "LC_VERSION_MIN_MACOSX" && $1 == "version" { print $2 }'
    else
        readelf -n "$1" | awk '/OS: Linux, ABI:/ { print $NF }'
    fi
}

checked=0
failed=0
while IFS= read -r -d '' file; do
    type=$(kind "$file")
    [ -n "$type" ] || continue
    checked=$((checked + 1))
    needs=""
    while read -r version; do
        if [ -z "$needs" ] || newer "$version" "$needs"; then
            needs=$version
        fi
    done < <(minimums "$file" "$type")
    if [ -z "$needs" ] && [ "$type" = macho ]; then
        echo "${file#"$folder"/} records no minimum macOS" >&2
        failed=$((failed + 1))
    elif [ -n "$needs" ] && newer "$needs" "$oldest"; then
        echo "${file#"$folder"/} needs $needs, newer than $oldest" >&2
        failed=$((failed + 1))
    fi
done < <(find "$folder" -type f -print0 | sort -z)

if [ "$checked" -eq 0 ]; then
    echo "no binary found in $folder" >&2
    exit 1
fi
if [ "$failed" -gt 0 ]; then
    echo "$failed of $checked binaries need more than $oldest" >&2
    exit 1
fi
echo "all $checked binaries run on $oldest"
