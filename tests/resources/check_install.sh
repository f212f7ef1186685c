#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that the desktop finds
# everything under the names it looks for: the menu entry starts an installed
# program, names an icon that the hicolor theme has at every standard size, the
# metainfo points back at the menu entry, and `man plomvar` finds its page; and
# that a Japanese user finds them, and the program's words, in Japanese as the
# catalogue translates them.
#   check_install.sh <cmake> <build dir> <application id> <po/ja.po>
set -euo pipefail
cmake=$1 build=$2 app_id=$3 catalogue=$4
# japanese TEXT: the catalogue's translation of an English text.
source "$(dirname "${BASH_SOURCE[0]}")/../catalogue.sh"

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

desktop=$prefix/share/applications/$app_id.desktop
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
for file in "$desktop" "$metainfo" "$prefix/share/man/man1/plomvar.1.gz" "$prefix/share/man/ja/man1/plomvar.1.gz" \
    "$prefix/share/locale/ja/LC_MESSAGES/plomvar.mo"; do
    [ -f "$file" ] || fail "${file#"$prefix"/} is not installed"
done
# Each standard size of the hicolor theme that menus and panels ask for.
for size in 16 22 24 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x$size/apps/$app_id.png
    [ -f "$icon" ] || fail "${icon#"$prefix"/} is not installed"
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

page=$(LC_ALL=C.UTF-8 MANPATH=$prefix/share/man man -w plomvar 2>&1) || true
[ "$page" = "$prefix/share/man/man1/plomvar.1.gz" ] || fail "man -w plomvar gives: $page"
page=$(LC_ALL=C.UTF-8 MANPATH=$prefix/share/man man -L ja -w plomvar 2>&1) || true
[ "$page" = "$prefix/share/man/ja/man1/plomvar.1.gz" ] || fail "man -L ja -w plomvar gives: $page"
name=$(zcat "$prefix/share/man/ja/man1/plomvar.1.gz" | grep -A1 '^\.SH 名前' | tail -n 1)
expected=$(japanese 'plomvar - @PLOMVAR_SUMMARY@')
[ "$name" = "${expected/ - / \\- }" ] || fail "the Japanese manual page's NAME line is \"$name\", not \"$expected\""

# The installed program finds its catalogue under its own prefix.
said=$(LC_ALL=ja_JP.UTF-8 "$prefix/bin/plomvar" --bogus 2>&1) || true
[[ $said == "plomvar: $(japanese "unknown option '%s'" | sed 's/%s/--bogus/')"* ]] ||
    fail "the installed program does not speak Japanese under ja_JP.UTF-8: $said"

key() { sed -n "s/^$1=//p" "$desktop"; }
exec_line=$(key Exec)
[ -x "$prefix/bin/${exec_line%% *}" ] || fail "Exec=$exec_line is not an installed program"
[ "$(key Icon)" = "$app_id" ] || fail "Icon=$(key Icon), not the application id $app_id"
grep -q "<id>$app_id</id>" "$metainfo" || fail "metainfo id is not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
    fail "metainfo does not launch $app_id.desktop"
# The Japanese lines, from the catalogue; the name is the program's own.
[ "$(key 'GenericName\[ja\]')" = "$(japanese Calculator)" ] ||
    fail "GenericName[ja]=$(key 'GenericName\[ja\]'), not $(japanese Calculator)"
[ -n "$(key 'Comment\[ja\]')" ] || fail "the menu entry has no Comment[ja]"
[ -z "$(key 'Name\[ja\]')" ] || fail "the menu entry renames the program in Japanese: $(key 'Name\[ja\]')"
summary=$(sed -n 's|.*<summary>\(.*\)</summary>.*|\1|p' "$metainfo")
grep -qF "<summary xml:lang=\"ja\">$(japanese "$summary")</summary>" "$metainfo" ||
    fail "the metainfo has no Japanese summary (the catalogue's translation of \"$summary\")"
[ "$(grep -c '<p xml:lang="ja">' "$metainfo")" -ge 2 ] || fail "the metainfo's description is not in Japanese"

[ $failures -eq 0 ]
