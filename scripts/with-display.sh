#!/usr/bin/env bash
# Runs a command with a display of its own: a private Xvfb server, a private
# D-Bus session and a private runtime folder for the length of the command,
# whatever display the caller has. So the tests' windows, key presses and
# clipboard stay off the user's desktop, and a screen reader on that desktop
# never sees them.
#
# PLOMVAR_TEST_DISPLAY=desktop runs the command on the caller's own X display
# ($DISPLAY) instead, to watch the tests there; it opens windows on that
# desktop and overwrites its clipboard.
set -euo pipefail

case "${PLOMVAR_TEST_DISPLAY:-private}" in
    private) ;;
    desktop)
        if [ -z "${DISPLAY:-}" ]; then
            echo "PLOMVAR_TEST_DISPLAY=desktop needs DISPLAY to name the desktop's X display" >&2
            exit 2
        fi
        exec "$@"
        ;;
    *)
        echo "PLOMVAR_TEST_DISPLAY is \"$PLOMVAR_TEST_DISPLAY\"; it can be private (the default) or desktop" >&2
        exit 2
        ;;
esac

# Nothing of the caller's session may be reached: no Wayland compositor, no
# session bus (whose accessibility bus a screen reader listens on), no runtime
# folder shared with the desktop's programs.
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS XAUTHORITY
runtime="$(mktemp -d)"
chmod 0700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"
trap 'rm -rf "$runtime"' EXIT

# The session bus ends with the command; the X server and its authority file
# with xvfb-run. The server listens on Linux's abstract socket alone: it needs
# no /tmp/.X11-unix, which a Wayland compositor may have made without write
# access for other users.
xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -nolisten tcp -nolisten unix -noreset" \
    dbus-run-session -- "$@"
