#!/usr/bin/env bash
# The portable zip for Windows: one folder holding the program, its licence and
# a README in English and in Japanese, as text with Windows line ends, every entry dated at the release;
# a program that needs no DLL beside it.
# The Japanese README begins as the catalogue translates the English one's title.
#   check_zip.sh <cpack> <build dir> <work dir> <version> <release date YYYY-MM-DD> <po/ja.po>
set -euo pipefail
cpack=$1 build=$2 work=$3 version=$4 release_date=$5 catalogue=$6
# japanese TEXT: the catalogue's translation of an English text.
source "$(dirname "${BASH_SOURCE[0]}")/../catalogue.sh"

rm -rf "$work"
mkdir -p "$work"
"$cpack" --config "$build/CPackConfig.cmake" -G ZIP -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; echo "FAIL: cpack could not make the zip" >&2; exit 1; }
folder="plomvar-$version-win64"
zip="$work/$folder.zip"
[ -f "$zip" ] || { echo "FAIL: cpack made no $folder.zip" >&2; exit 1; }

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

entries=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
expected="$folder/LICENSE.txt $folder/README.ja.txt $folder/README.txt $folder/plomvar.exe "
[ "$entries" = "$expected" ] || fail "the zip holds \"$entries\", expected \"$expected\""

# zipinfo -T: the time of each entry as yyyymmdd.hhmmss, read in UTC.
dates=$(TZ=UTC zipinfo -T "$zip" | awk '$1 ~ /^-/ { print $(NF-1) }' | sort -u)
[ "$dates" = "${release_date//-/}.000000" ] ||
    fail "the zip's entries are dated \"$dates\", expected the release date $release_date at midnight"

unzip -q "$zip" -d "$work/unpacked"
program="$work/unpacked/$folder/plomvar.exe"
kind=$(file -b "$program")
# file 5.44 says "PE32+ executable (GUI) x86-64, for MS Windows", 5.46
# "PE32+ executable for MS Windows 5.02 (GUI), x86-64".
[[ $kind =~ ^PE32\+\ executable\ .*\(GUI\),?\ x86-64 ]] ||
    fail "plomvar.exe is \"$kind\", expected a 64-bit Windows GUI program"
# Run from the unpacked folder alone, it may import only DLLs that come with Windows.
foreign=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\tDLL Name: //p' |
              grep -viE '^(kernel32|user32|gdi32|comctl32|winmm|ole32|oleaut32|oleacc|uxtheme|shell32|advapi32|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+)\.dll$' || true)
[ -z "$foreign" ] || fail "plomvar.exe needs DLLs that Windows does not have: $foreign"

for text in LICENSE.txt README.txt README.ja.txt; do
    file="$work/unpacked/$folder/$text"
    lines=$(wc -l <"$file")
    crlf=$(grep -c $'\r$' "$file" || true)
    [ "$lines" -gt 0 ] && [ "$crlf" -eq "$lines" ] ||
        fail "$text has $crlf of $lines lines ending in CR LF, as Windows' text files do"
done
grep -q "^Plomvar $version for Windows" "$work/unpacked/$folder/README.txt" ||
    fail "README.txt does not begin with \"Plomvar $version for Windows\""
title=$(head -n 2 "$(dirname "${BASH_SOURCE[0]}")/../../resources/README-windows.txt.in")
japanese_title=$(japanese "$title"$'\n' | head -n 1)
japanese_title=${japanese_title//@PROJECT_VERSION@/$version}
[ -n "$japanese_title" ] && [ "$(head -n 1 "$work/unpacked/$folder/README.ja.txt" | tr -d '\r')" = "$japanese_title" ] ||
    fail "README.ja.txt does not begin with \"$japanese_title\", the catalogue's translation of \"${title%%$'\n'*}\""
grep -q "MIT License" "$work/unpacked/$folder/LICENSE.txt" || fail "LICENSE.txt is not the MIT License"
[ $failures -eq 0 ]
