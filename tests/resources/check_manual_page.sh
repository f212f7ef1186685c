#!/usr/bin/env bash
# Checks the manual page as lintian and man-db read it: formatting at 80
# columns gives no warning from man or groff, the NAME section yields a whatis
# entry, no line begins with a character that may not begin a line, and the
# build filled in the title line's date and version.
#   check_manual_page.sh <plomvar.1.gz>
set -euo pipefail
page=$1

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man --warnings says:"$'\n'"$warnings"

# A line of a language written without spaces breaks where that language
# allows: none begins with a small kana, a long-vowel mark or closing punctuation.
bad_starts=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null | col -b |
    grep -nP '^\s*[ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶー、。，．）」』！？：]' || true)
[ -z "$bad_starts" ] || fail "lines break before a character that may not begin one:"$'\n'"$bad_starts"

if whatis=$(lexgrog "$page"); then
    [[ $whatis == *'"plomvar - '?*'"' ]] || fail "whatis entry is $whatis, not \"plomvar - <summary>\""
else
    fail "lexgrog finds no NAME section: $whatis"
fi

title=$(zcat -f "$page" | grep -m1 '^\.TH ') || true
[[ $title =~ ^\.TH\ PLOMVAR\ 1\ [0-9]{4}-[0-9]{2}-[0-9]{2}\ \"Plomvar\ [0-9][0-9.]*\" ]] ||
    fail "title line is \"$title\", not .TH PLOMVAR 1 <date> \"Plomvar <version>\""
[ $failures -eq 0 ]
