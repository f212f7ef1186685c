#!/usr/bin/env bash
# Builds the project twice from the same sources and compares what it ships
# byte for byte. The second build is made from a copy of the source tree at
# another path, whose files carry other times, in a build folder of another
# name and depth: a folder name or a time that reaches a shipped file shows as
# a difference.
#   check_reproducible.sh <cmake> <cpack> <work dir> <source dir> <cpack generators> <files> <configure args...>
# <cpack generators>: e.g. "DEB", or "" for those the build itself names.
# <files>: paths relative to a build folder, globs allowed: "package/*.deb bin/plomvar".
set -euo pipefail
cmake=$1 cpack=$2 work=$3 source=$4 generators=$5 files=$6
shift 6

# The archives take their times from the release date unless told otherwise.
unset SOURCE_DATE_EPOCH
# Both builds compile every file: a compiler cache would hand the second build
# the first one's objects (it leaves the folder mappings out of its key), and
# hide the very differences looked for here.
export CCACHE_DISABLE=1

rm -rf "$work"
mkdir -p "$work/copy/source"
first="$work/first"
second="$work/copy/another-build-folder"
# The copy leaves out version control and every build folder (one that holds a
# CMakeCache.txt, such as the one this check runs in); its files are dated now.
tar -C "$source" --exclude-vcs --exclude-tag-all=CMakeCache.txt -cf - . |
    tar -C "$work/copy/source" --touch -xf -

build() { # <source> <build folder>
    local log="$2.log"
    echo "Building $2 from $1"
    { "$cmake" -S "$1" -B "$2" "${@:3}" &&
          "$cmake" --build "$2" &&
          "$cpack" --config "$2/CPackConfig.cmake" -B "$2/package" ${generators:+-G "$generators"}
    } >"$log" 2>&1 || { tail -n 40 "$log" >&2; echo "FAIL: building in $2 (log: $log)" >&2; exit 1; }
}
build "$source" "$first" "$@"
build "$work/copy/source" "$second" "$@"

failures=0
for pattern in $files; do
    matched=0
    for file in "$first"/$pattern; do
        [ -f "$file" ] || continue
        matched=1
        relative=${file#"$first"/}
        if cmp -s "$file" "$second/$relative"; then
            echo "same: $relative ($(stat -c %s "$file") bytes)"
        else
            echo "FAIL: $relative differs between the two builds:" >&2
            cmp "$file" "$second/$relative" >&2 || true
            failures=$((failures + 1))
        fi
    done
    [ $matched -eq 1 ] || { echo "FAIL: the build made no $pattern" >&2; failures=$((failures + 1)); }
done
[ $failures -eq 0 ]
