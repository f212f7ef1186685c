#!/usr/bin/env bash
# Checks the Windows icon written from the XPM drawings: the sizes Windows asks
# for at the usual scales, each of 4 bits a pixel (16 colours) and showing the
# drawing it is made from scaled by a whole factor without smoothing, centred,
# with transparent pixels around it, as ImageMagick reads both.
#   check_windows_icon.sh <plomvar.ico> <folder of the drawings>
set -euo pipefail
ico=$1 drawings=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Size, drawing and factor: the 16-pixel drawing at 16 and, with a margin, at
# 20; the 32-pixel one at 32 and, with a margin, at 40; the others enlarged.
expected=(
    "16 plomvar-16.xpm 1"
    "20 plomvar-16.xpm 1"
    "24 plomvar-24.xpm 1"
    "32 plomvar.xpm 1"
    "40 plomvar.xpm 1"
    "48 plomvar-24.xpm 2"
    "64 plomvar.xpm 2"
    "256 plomvar.xpm 8"
)

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

mapfile -t images < <(identify -format '%m %wx%h %z\n' "$ico")
[ "${#images[@]}" = "${#expected[@]}" ] ||
    fail "the icon holds ${#images[@]} images, not ${#expected[@]}: ${images[*]}"
for i in "${!expected[@]}"; do
    read -r size drawing factor <<<"${expected[$i]}"
    [ "${images[$i]:-none}" = "ICO ${size}x${size} 4" ] ||
        fail "image $((i + 1)) is '${images[$i]:-none}', not a ${size}x${size} icon of 4 bits a pixel"
    want="$work/$size.png"
    convert "$drawings/$drawing" -scale "$((factor * 100))%" \
        -background none -gravity center -extent "${size}x${size}" "$want"
    # The number of pixels that differ, transparency included; compare exits
    # 1 when some do, which the count tells.
    differ=$(compare -metric AE -channel RGBA "$ico[$i]" "$want" null: 2>&1 || true)
    [ "$differ" = 0 ] || fail "$differ pixels of the ${size}x${size} image differ from $drawing"
done
exit $((failures != 0))
