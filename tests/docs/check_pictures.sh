#!/usr/bin/env bash
# Runs scripts/pictures.sh into OUT, made empty first, and checks that it made
# each picture named, as an image of the README's size: a PNG, or a looping
# GIF that moves. What the pictures show is looked at, not compared.
#   check_pictures.sh OUT NAME... -- [pictures.sh options]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$1"
shift
names=()
while [ "$1" != -- ]; do
    names+=("$1")
    shift
done
shift

rm -rf "$out"
"$here/../../scripts/pictures.sh" "$@" "$out"

size=220x240
failed=0
for name in "${names[@]}"; do
    file="$out/$name"
    if [ ! -s "$file" ]; then
        echo "FAIL: scripts/pictures.sh should have made $name, a $size picture, but made no such file" >&2
        failed=1
        continue
    fi
    case "$name" in
        *.png) want="PNG $size" format='%m %wx%h\n' ;;
        # Each frame on a canvas of that size (an optimised frame may cover less of it).
        *.gif) want="GIF $size" format='%m %Wx%H\n' ;;
    esac
    got="$(identify -format "$format" "$file" | sort -u)"
    if [ "$got" != "$want" ]; then
        echo "FAIL: $name should be one $want image throughout, but it is: $got" >&2
        failed=1
    fi
    if [[ $name == *.gif ]]; then
        frames="$(identify -format '%n\n' "$file" | sed -n 1p)"
        # Iterations 0: it loops for ever.
        loops="$(identify -verbose "$file" | awk '/Iterations:/ && !seen {print $2; seen = 1}')"
        if [ "$frames" -lt 10 ]; then
            echo "FAIL: $name should move from the \"ICBM\" key to the blast, but it has $frames frames" >&2
            failed=1
        fi
        if [ "$loops" != 0 ]; then
            echo "FAIL: $name should loop for ever (iterations 0), but its iterations are ${loops:-unset}" >&2
            failed=1
        fi
        echo "$name: $frames frames, $(stat -c %s "$file") bytes"
    fi
done
exit $failed
