#!/usr/bin/env bash
# Checks the Windows icon written from the XPM drawing: one 32x32 image of 4
# bits a pixel (16 colours), showing exactly the drawing's pixels, as
# ImageMagick reads both files.
#   check_windows_icon.sh <plomvar.ico> <plomvar.xpm>
set -euo pipefail
ico=$1 xpm=$2

read -r format geometry depth < <(identify -format '%m %wx%h %z\n' "$ico")
failures=0
[ "$format" = ICO ] || { echo "FAIL: $ico is $format, not an icon" >&2; failures=$((failures + 1)); }
[ "$geometry" = 32x32 ] || { echo "FAIL: the icon is $geometry, not 32x32" >&2; failures=$((failures + 1)); }
[ "$depth" = 4 ] || { echo "FAIL: the icon has $depth bits a pixel, not 4 (16 colours)" >&2; failures=$((failures + 1)); }
# The number of pixels that differ; compare exits 1 when some do, which the count tells.
differ=$(compare -metric AE "$ico" "$xpm" null: 2>&1 || true)
[ "$differ" = 0 ] || { echo "FAIL: $differ pixels of the icon differ from the drawing" >&2; failures=$((failures + 1)); }
exit $((failures != 0))
