#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that the desktop finds
# everything under the names it looks for: the menu entry starts an installed
# program, names an icon that the hicolor theme has, and the metainfo points
# back at the menu entry.
#   check_install.sh <cmake> <build dir> <application id>
set -euo pipefail
cmake=$1 build=$2 app_id=$3

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

desktop=$prefix/share/applications/$app_id.desktop
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
for file in "$desktop" "$metainfo" "$prefix/share/icons/hicolor/32x32/apps/$app_id.png"; do
    [ -f "$file" ] || fail "${file#"$prefix"/} is not installed"
done
[ -x "$prefix/bin/plomvar" ] || fail "bin/plomvar is not installed as a program"
[ $failures -eq 0 ] || exit 1

# Every icon sits in the folder of its size and is opaque.
for icon in "$prefix"/share/icons/hicolor/*/apps/*; do
    size=$(basename "$(dirname "$(dirname "$icon")")")
    [ "$(basename "$icon")" = "$app_id.png" ] || fail "stray icon ${icon#"$prefix"/}"
    description=$(file -b "$icon")
    [[ $description == "PNG image data, ${size/x/ x }, "* ]] || fail "${icon#"$prefix"/} is $description"
    [[ $description != *RGBA* && $description != *"gray+alpha"* ]] || fail "${icon#"$prefix"/} has transparency"
done

key() { sed -n "s/^$1=//p" "$desktop"; }
exec_line=$(key Exec)
[ -x "$prefix/bin/${exec_line%% *}" ] || fail "Exec=$exec_line is not an installed program"
[ "$(key Icon)" = "$app_id" ] || fail "Icon=$(key Icon), not the application id $app_id"
grep -q "<id>$app_id</id>" "$metainfo" || fail "metainfo id is not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
    fail "metainfo does not launch $app_id.desktop"

[ $failures -eq 0 ]
