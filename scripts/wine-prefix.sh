#!/usr/bin/env bash
# Makes a fresh Wine prefix for running the Windows program, in DIR (removed
# first): 64-bit only, no Mono or Gecko, Windows' Japanese UI fonts mapped to
# VL PGothic (fonts-vlgothic), which a fresh prefix lacks, and 96 dpi. Takes
# about 20 seconds and 700 MB. Run nothing else in DIR meanwhile.
#   scripts/wine-prefix.sh DIR
set -euo pipefail
dir=$(realpath -m "$1")

export WINEPREFIX="$dir" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# No display: Wine opens no window while it makes the prefix.
unset DISPLAY WAYLAND_DISPLAY
wineserver -k 2>/dev/null || true
rm -rf "$dir"
mkdir -p "$(dirname "$dir")"
log="$dir.log"
# Its status is no guide: with no 32-bit Wine (wine32:i386, not needed for
# 64-bit programs) it fails to run the 32-bit half of the set-up and says so,
# having made the 64-bit prefix. The registry tells whether it did.
wineboot --init >"$log" 2>&1 || true
"$(dirname "$0")/wineserver-wait.sh"
if [ ! -s "$dir/system.reg" ]; then
    cat "$log" >&2
    echo "Wine made no prefix in $dir" >&2
    exit 1
fi

# Without these, katakana in Windows' UI fonts come out as empty boxes; with
# them, Tahoma and "MS Shell Dlg 2" show katakana through Wine's font links.
settings="$dir/settings.reg"
{
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
    for font in "MS UI Gothic" "MS Gothic" "MS PGothic" "Meiryo" "Meiryo UI" "Yu Gothic" "Yu Gothic UI"; do
        printf '"%s"="VL PGothic"\r\n' "$font"
    done
    printf '\r\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"LogPixels"=dword:00000060\r\n'
} >"$settings"
wine reg import "$settings" >>"$log" 2>&1
"$(dirname "$0")/wineserver-wait.sh"
touch "$dir/.made"
