#!/usr/bin/env bash
# Compiles the Windows resource script with the MinGW resource compiler, reads
# the result back and checks what Explorer would show: the icon, the version
# numbers, the Japanese version record, and the program's texts in English
# and Japanese, as the catalogue translates them.
#   check_windows_rc.sh <plomvar.rc> <version, e.g. 1.00> <catalogue_strings.rc> <po/ja.po>
set -euo pipefail
rc=$1 version=$2 tables=$(dirname "$3") catalogue=$4
# japanese TEXT: the catalogue's translation of an English text.
source "$(dirname "${BASH_SOURCE[0]}")/../catalogue.sh"
# A text as the decompiled script writes it: L"\x5c0f..." of its UTF-16 units.
decompiled() {
    local unit
    printf 'L"'
    for unit in $(printf %s "$1" | iconv -f UTF-8 -t UTF-16BE | od -An -tx2 --endian=big); do printf '\\x%x' "0x$unit"; done
    printf '"'
}
windres=x86_64-w64-mingw32-windres

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The host preprocessor stands in for the MinGW compiler, which the resource
# compiler would otherwise call; the MinGW headers give it <winver.h>.
"$windres" --preprocessor=cpp --preprocessor-arg=-DRC_INVOKED -D_WIN32 \
    -I/usr/x86_64-w64-mingw32/include -I"$tables" -i "$rc" -O res -o "$scratch/plomvar.res"
"$windres" -i "$scratch/plomvar.res" -O rc -o "$scratch/decompiled.rc"

# "1.00" is 1,0,0,0 as four numbers.
IFS=. read -r -a parts <<<"$version"
numbers=()
for i in 0 1 2 3; do numbers+=($((10#${parts[i]:-0}))); done
numeric=$(IFS=,; echo "${numbers[*]}" | sed 's/,/, /g')

expected=(
    "FILEVERSION $numeric"
    "PRODUCTVERSION $numeric"
    'BLOCK "041104B0"'
    'VALUE "ProductName", "Plomvar"'
    'VALUE "FileDescription", "Plomvar"'
    "VALUE \"FileVersion\", \"$version\""
    "VALUE \"ProductVersion\", \"$version\""
    'VALUE "Translation", 0x411, 1200'
    # The comment is the catalogue's Japanese: it survives only if the file is read as UTF-8.
    "VALUE \"Comments\", $(decompiled "$(japanese "A small calculator")")"
    # One icon group of one 32x32 picture in 16 colours (4 bits a pixel).
    '"\040\040\020\000", 1, 4,'
    'LANGUAGE 17, 1'
)
failures=0
for line in "${expected[@]}"; do
    grep -qF -- "$line" "$scratch/decompiled.rc" || { echo "FAIL: no '$line'" >&2; failures=$((failures + 1)); }
done
# The strings are stored as UTF-16LE, as Windows reads them: the name, and a
# key's name in English and in Japanese ("Seven" and its translation), each in a string table.
utf16() { printf %s "$1" | iconv -f UTF-8 -t UTF-16LE | od -An -tx1 | tr -s ' \n' ' ' | sed 's/ \([0-9a-f][0-9a-f]\)/\\x\1/g' | tr -d ' '; }
for text in Plomvar Seven "$(japanese Seven)"; do
    LC_ALL=C grep -qaP "$(utf16 "$text")" "$scratch/plomvar.res" ||
        { echo "FAIL: no UTF-16LE \"$text\" in the compiled resources" >&2; failures=$((failures + 1)); }
done
tables=$(grep -c '^STRINGTABLE' "$scratch/decompiled.rc" || true)
[ "$tables" -ge 2 ] || { echo "FAIL: $tables string tables, not one for English and one for Japanese" >&2; failures=$((failures + 1)); }
if [ $failures -ne 0 ]; then
    echo "--- decompiled resources (icon data left out):" >&2
    grep -v '^  0x' "$scratch/decompiled.rc" >&2
    exit 1
fi
