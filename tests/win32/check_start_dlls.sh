#!/usr/bin/env bash
# The window shows before the program loads what only later needs: no
# cryptographic provider (the stack protector's guard comes from the system's
# random number generator without one), and neither the accessibility library
# for the screen readers' names nor the multimedia timer library. Wine tells
# each DLL as it loads it, and the program tells the steps of its start.
#   check_start_dlls.sh PREFIX PLOMVAR.exe SCRATCH-DIR
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if [ -z "${DISPLAY:-}" ]; then
    exec "$here/../../scripts/with-display.sh" "$0" "$@"
fi
prefix=$(realpath -m "$1") program=$2 scratch=$3
export WINEPREFIX="$prefix" WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$scratch"
log="$scratch/start_dlls.log"

wineserver --persistent
PLOMVAR_START_STEPS=1 WINEDEBUG=+loaddll wine "$program" >"$log" 2>&1 &
wine_pid=$!
trap 'kill -KILL "$wine_pid" 2>/dev/null || true; wineserver --kill 2>/dev/null || true' EXIT
# A fresh session may first bring the prefix up to date.
for _ in $(seq 600); do
    grep -q '^plomvar start step shown ' "$log" && break
    kill -0 "$wine_pid" 2>/dev/null || break
    sleep 0.1
done
grep -q '^plomvar start step shown ' "$log" \
    || { echo "FAIL: the window did not show: $(tail -n 5 "$log")" >&2; exit 1; }

# The DLLs the program's process loaded up to the window's showing.
before_shown=$(sed -n '/plomvar\.exe"/,/^plomvar start step shown /p' "$log" \
    | sed -n 's/.*Loaded L"\([^"]*\)".*/\1/p' | sed 's/.*\\//' | tr 'A-Z' 'a-z')
failed=0
for dll in rsaenh.dll crypt32.dll bcrypt.dll oleacc.dll winmm.dll; do
    if grep -qxF "$dll" <<<"$before_shown"; then
        echo "FAIL: $dll was loaded before the window showed" >&2
        failed=1
    fi
done
echo "Loaded before the window showed: $(tr '\n' ' ' <<<"$before_shown")"
exit $failed
