#!/usr/bin/env bash
# Starts the built program on a headless weston without XWayland, as on a
# Wayland desktop without X, and checks that it comes up as a native Wayland
# client with its window, named and marked with the application id, and
# stays up; where an X display is given as well, the program prefers it.
#   check_wayland.sh PROGRAM wayland-only|unreachable-x|x-and-wayland APP_ID
set -euo pipefail
program="$1" case_name="$2" app_id="$3"
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"

start_weston
log="$scratch/program.log"
case "$case_name" in
    wayland-only) start_program "$program" WAYLAND_DEBUG=1 ;;
    # A stale DISPLAY that no X server answers: Wayland still serves.
    unreachable-x) start_program "$program" WAYLAND_DEBUG=1 DISPLAY=:unreachable ;;
    x-and-wayland)
        start_x
        start_program "$program" WAYLAND_DEBUG=1
        wait_for 10 xdotool search --onlyvisible --name '^Plomvar$' \
            || fail "with an X display and Wayland both there, the window should appear on X: $(cat "$log")"
        ! grep -q 'xdg_toplevel' "$log" || fail "the program should not open a Wayland window when X is there"
        echo "X preferred: the window is on $DISPLAY"
        exit 0
        ;;
    *) fail "unknown case $case_name" ;;
esac

# Wayland requests as the client sends them (WAYLAND_DEBUG), e.g.
#   -> xdg_toplevel@14.set_title("Plomvar")
# libwayland 1.23 and later write an object's id after "#" instead of "@".
sent() { grep -qF -- "$1" "$log"; }
shown() { sent '.set_title("Plomvar")' && grep -qE 'wl_surface[@#][0-9]+\.attach\(wl_buffer' "$log"; }
wait_for 10 shown || { program_is_alive || echo "the program ended" >&2; fail "no Wayland window titled \"Plomvar\" with content appeared: $(grep -v '^\[' "$log")"; }
sent ".set_app_id(\"$app_id\")" \
    || fail "the Wayland window should carry the application id $app_id"
sleep 1
program_is_alive || fail "the program ended after showing its window: $(grep -v '^\[' "$log")"
echo "native Wayland window shown and alive"
