#!/usr/bin/env bash
# Runs a Windows test program under Wine in the prefix PREFIX (made by
# scripts/wine-prefix.sh) at DPI dots per inch, on the display in DISPLAY or on
# a private Xvfb server, with PLOMVAR_EXE naming the program under test (as a
# Windows path) and EXPECTED_DPI the dpi. The Wine session is stopped at the end.
#   under-wine.sh PREFIX DPI TEST.exe PLOMVAR.exe [test arguments]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if [ -z "${DISPLAY:-}" ]; then
    exec "$here/../../scripts/with-display.sh" "$0" "$@"
fi
prefix=$(realpath -m "$1") dpi=$2 program=$3 plomvar=$4
shift 4

export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -e "$prefix/.made" ]; then
    echo "No Wine prefix in $prefix (scripts/wine-prefix.sh makes one)" >&2
    exit 1
fi
# Wine reads the dpi when its session starts: change it only between sessions.
wineserver --kill 2>/dev/null || true
"$here/../../scripts/wineserver-wait.sh"
wanted=$(printf '"LogPixels"=dword:%08x' "$dpi")
if ! awk '/^\[Control Panel\\\\Desktop\]/ {inside = 1; next} /^\[/ {inside = 0} inside' \
        "$prefix/user.reg" | grep -qxF "$wanted"; then
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
    "$here/../../scripts/wineserver-wait.sh"
fi

wineserver --persistent
trap 'wineserver --kill 2>/dev/null || true' EXIT
PLOMVAR_EXE="$(winepath -w "$plomvar")" EXPECTED_DPI="$dpi" wine "$program" "$@"
