#!/usr/bin/env bash
# Waits until the Wine session of WINEPREFIX has ended (its server writes the
# registry out as it ends), for at most SECONDS: a session that makes or
# updates a prefix takes tens of seconds. Fails saying which it was.
#   scripts/wineserver-wait.sh [SECONDS]
set -euo pipefail
seconds="${1:-120}"
status=0
timeout "$seconds" wineserver --wait || status=$?
case "$status" in
    0) ;;
    124) echo "The Wine session in ${WINEPREFIX:-~/.wine} did not end within $seconds s" >&2 ;;
    *) echo "wineserver --wait failed with status $status (WINEPREFIX=${WINEPREFIX:-~/.wine})" >&2 ;;
esac
exit "$status"
