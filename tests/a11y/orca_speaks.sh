#!/usr/bin/env bash
# Runs orca_speaks.py on a desktop of its own: a private Xvfb under openbox
# with a D-Bus session, the accessibility bus and a speech server, and a home
# directory of its own for Orca's and the speech server's settings. Every
# process it starts is stopped when it ends.
#   orca_speaks.sh PROGRAM notices|announcements [--program-first] [--language=en|ja]
set -euo pipefail
program="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../desktop/session.sh"

# Without them the test is skipped (ctest: SKIP_RETURN_CODE 77).
missing=()
for tool in orca speech-dispatcher xdotool openbox Xvfb dbus-launch /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "skipped: needs ${missing[*]} (scripts/install-deps.sh test installs them)"
    exit 77
fi

# Orca speaks the user's language, and the caller's must not reach it:
# orca_speaks.py starts Orca and the program in the language it is asked for.
export LC_ALL=C.UTF-8
unset LANGUAGE
export HOME="$scratch/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"

start_x
start_wm openbox

/usr/libexec/at-spi-bus-launcher --launch-immediately &
started_pids+=($!)
wait_for 10 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    || fail "the accessibility bus did not start"

# The speech server, started here so that it is stopped here, with a silent
# voice (speechd/); Orca finds it by its socket in XDG_RUNTIME_DIR.
speech-dispatcher --run-single --timeout 0 --config-dir "$here/speechd" >"$scratch/speech.log" 2>&1 &
started_pids+=($!)
wait_for 10 test -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" \
    || fail "speech-dispatcher did not start: $(cat "$scratch/speech.log")"

/usr/bin/python3 "$here/orca_speaks.py" "$program" "${@:2}"
