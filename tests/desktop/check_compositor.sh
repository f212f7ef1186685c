#!/usr/bin/env bash
# Starts the built program again and again under the compositor of a major
# desktop, as its users meet it, and checks what they see: one window titled
# "Plomvar", with no maximise action, that keeps its size whatever the window
# manager is asked, takes the keys, moves its frame in the blast and ends its
# process when it is closed, handing what was copied from its display to the
# desktop's clipboard manager; and at every launch its frame stands centred on
# the work area, however late the window manager tells the window its frame.
#   check_compositor.sh PROGRAM mutter-x11|mutter-wayland|kwin-x11|kwin-wayland LAUNCHES \
#       CLIPBOARD_MANAGER
set -euo pipefail
program="$1" compositor="$2" launches="$3" clipboard_manager="$4"
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"

# How long the process may outlive its window: the window's end is the
# program's end, and a process still running this long after is left behind.
readonly outlive_limit_ms=500

skip() {
    echo "SKIP: $*"
    exit 77
}

# Starts a Wayland compositor whose Xwayland the program will use; the
# compositor starts $scratch/report-x.sh, which tells it the X display.
start_wayland_compositor() {
    cat >"$scratch/report-x.sh" <<EOF
#!/bin/sh
echo "\$\$ \$DISPLAY \${XAUTHORITY:-}" >"$scratch/x-display.tmp"
mv "$scratch/x-display.tmp" "$scratch/x-display"
exec sleep 3600
EOF
    chmod +x "$scratch/report-x.sh"
    start_dbus
    export WAYLAND_DISPLAY="wl-desktop-check-$$"
    # A missing /tmp/.X11-unix is made by the compositor; with the usual
    # umask it would be made without write access for other users' servers.
    (umask 000 && exec "$@") >"$scratch/compositor.log" 2>&1 &
    started_pids+=($!)
    wait_for 30 test -s "$scratch/x-display" \
        || fail "$compositor did not start Xwayland: $(tail -n 20 "$scratch/compositor.log")"
    local reporter xauthority
    read -r reporter DISPLAY xauthority <"$scratch/x-display"
    started_pids+=("$reporter")
    export DISPLAY
    [ -z "$xauthority" ] || export XAUTHORITY="$xauthority"
}

# kwin_wayland carries a file capability (cap_sys_resource on Plasma 5.27):
# where the sandbox's bounding set lacks it, exec is
# refused, and a copy without it (named kwin_wayland, which KWin's own
# platform plugin insists on) runs instead.
kwin_wayland_binary() {
    local installed refused
    installed="$(command -v kwin_wayland)" || fail "kwin_wayland is not installed (scripts/install-deps.sh test)"
    refused="$("$installed" --version 2>&1 >/dev/null || true)"
    if [[ "$refused" != *"Operation not permitted"* ]]; then
        echo "$installed"
        return
    fi
    echo "kwin_wayland: exec refused here ($refused); running a copy without its file capability" >&2
    mkdir -p "$scratch/kwin"
    cp "$installed" "$scratch/kwin/kwin_wayland"
    refused="$("$scratch/kwin/kwin_wayland" --version 2>&1 >/dev/null || true)"
    [[ "$refused" != *"Operation not permitted"* ]] \
        || skip "kwin_wayland cannot be started here, not even as a copy without its file capability: $refused"
    echo "$scratch/kwin/kwin_wayland"
}

case "$compositor" in
    mutter-x11 | kwin-x11)
        start_x
        start_dbus
        if [ "$compositor" = mutter-x11 ]; then
            mutter --x11 --replace >"$scratch/compositor.log" 2>&1 &
        else
            kwin_x11 --replace >"$scratch/compositor.log" 2>&1 &
        fi
        started_pids+=($!)
        wait_for 30 wm_is_running || fail "$compositor did not start: $(tail -n 20 "$scratch/compositor.log")"
        ;;
    mutter-wayland)
        start_wayland_compositor mutter --headless --wayland --virtual-monitor 1280x1024 \
            --wayland-display "wl-desktop-check-$$" -- "$scratch/report-x.sh"
        ;;
    kwin-wayland)
        # KWin's Xwayland makes its socket there but, unlike mutter, not the folder.
        [ -d /tmp/.X11-unix ] || skip "kwin_wayland needs /tmp/.X11-unix, which a booted system has" \
            "(systemd-tmpfiles makes it) and this one lacks"
        kwin="$(kwin_wayland_binary)"
        # No "--" before the command: KWin would drop it.
        start_wayland_compositor "$kwin" --virtual --xwayland --width 1280 --height 1024 \
            --socket "wl-desktop-check-$$" --no-lockscreen "$scratch/report-x.sh"
        ;;
    *) fail "unknown compositor $compositor" ;;
esac
wait_for 30 wm_is_running || fail "$compositor runs no X window manager"

# A clipboard manager, which takes the clipboard from a program that exits;
# it writes down the text it was handed. A desktop that runs one of its own
# keeps it, and the copy is handed to that one, unread.
saved_clipboard="$scratch/saved-clipboard"
coproc manager { exec "$clipboard_manager" "$saved_clipboard" 2>&1; }
started_pids+=("$manager_PID")
read -r -t 10 manager_said <&"${manager[0]}" || manager_said=""
case "$manager_said" in
    ready) desktop_manager="" ;;
    *"another clipboard manager runs"*) desktop_manager="$manager_said" ;;
    *) fail "the clipboard manager did not start: $manager_said" ;;
esac

# The program's own windows: the window manager's clients with its pid. A
# title would also find frame windows, which some window managers draw as
# clients of their own carrying the program's title and pid.
own_windows() {
    local id
    for id in $(xprop -root _NET_CLIENT_LIST | grep -o '0x[0-9a-f]*'); do
        xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -qx "_NET_WM_PID(CARDINAL) = $program_pid" && echo "$id"
    done
    return 0
}
first_own_window() { own_windows | grep -m 1 .; }

work_area() {
    local area
    area="$(xprop -root -notype _NET_WORKAREA)"
    case "$area" in
        *=*) tr -d ',' <<<"${area#*= }" | awk '{print $1, $2, $3, $4}' ;;
        *) xwininfo -root | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print 0, 0, w, h}' ;;
    esac
}
# How far the frame's centre lies from the work area's, across and down.
# Fails while the window is unmapped or has no frame set yet.
offset_from_centre() {
    local x y w h l r t b ax ay aw ah
    xwininfo -id "$window" | grep -q 'Map State: IsViewable' || return 1
    read -r l r t b < <(frame) || return 1
    read -r x y w h < <(client)
    read -r ax ay aw ah < <(work_area)
    awk -v x="$x" -v y="$y" -v w="$w" -v h="$h" -v l="$l" -v r="$r" -v t="$t" -v b="$b" \
        -v ax="$ax" -v ay="$ay" -v aw="$aw" -v ah="$ah" \
        'BEGIN {printf "%.1f %.1f\n", x - l + (w + l + r) / 2 - (ax + aw / 2), y - t + (h + t + b) / 2 - (ay + ah / 2)}'
}
centred() {
    local dx dy
    read -r dx dy < <(offset_from_centre) || return 1
    awk -v dx="$dx" -v dy="$dy" 'BEGIN {exit !(dx * dx <= 1 && dy * dy <= 1)}'
}

# The window manager handles requests in the order they come: once a change
# of the "above" state asked after them shows, the ones before are done.
barrier_state=remove
wm_barrier() {
    [ "$barrier_state" = add ] && barrier_state=remove || barrier_state=add
    wmctrl -i -r "$window" -b "$barrier_state",above
    local shown='xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE'
    if [ "$barrier_state" = add ]; then
        wait_for 10 sh -c "window=$window; $shown"
    else
        wait_for 10 sh -c "window=$window; ! { $shown; }"
    fi || fail "$compositor did not answer a change of the window's \"above\" state"
}

# The window's picture, to see the display change.
picture() { import -window "$window" rgb:- | md5sum; }

# Focuses the window and types a digit, which the display then shows.
type_digit() {
    local before
    before="$(picture)"
    # (xdotool names windows in decimal, xprop in hex.)
    wait_for 10 sh -c "xdotool windowactivate $window && [ \"\$(xdotool getactivewindow)\" = $((window)) ]" \
        || xdotool windowfocus "$window"
    xdotool type --window "$window" "$1"
    wait_for 5 sh -c "[ \"\$(import -window $window rgb:- | md5sum)\" != \"$before\" ]" \
        || fail "typing $1 should show \"$1\" on the display, but the window did not change"
}

# The window as one whole: one window titled "Plomvar" without a maximise
# action, of one size whatever is asked, taking the keys, shaking.
check_window() {
    [ "$(own_windows | wc -l)" = 1 ] \
        || fail "the program should have one window, but the window manager lists $(own_windows | wc -l)"
    xprop -id "$window" _NET_WM_NAME | grep -qxF '_NET_WM_NAME(UTF8_STRING) = "Plomvar"' \
        || fail "the window should be titled \"Plomvar\": $(xprop -id "$window" _NET_WM_NAME)"
    local actions
    actions="$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)"
    ! grep -q MAXIMIZE <<<"$actions" \
        || fail "$compositor should offer no maximise action for the fixed-size window: $actions"
    echo "one window titled \"Plomvar\", no maximise action ($actions)"

    local placed request
    placed="$(client)"
    for request in "-b add,fullscreen" "-b add,maximized_vert,maximized_horz" "-e 0,-1,-1,600,500"; do
        # shellcheck disable=SC2086 # the request's words
        wmctrl -i -r "$window" $request
        wm_barrier
        unstretched() {
            [ "$(client)" = "$placed" ] && ! xprop -id "$window" _NET_WM_STATE | grep -qE 'FULLSCREEN|MAXIMIZED'
        }
        wait_for 5 unstretched || fail "after the request \"wmctrl $request\" the window should stay at" \
            "$placed, but it is at $(client) ($(xprop -id "$window" _NET_WM_STATE))"
        echo "request \"$request\": stays at $placed"
    done

    # Typed keys show on the display; Escape ("CA") shows "0" again.
    xdotool mousemove 0 0
    local shown_zero
    shown_zero="$(picture)"
    type_digit 7
    xdotool key --window "$window" Escape
    wait_for 5 sh -c "[ \"\$(import -window $window rgb:- | md5sum)\" = \"$shown_zero\" ]" \
        || fail "Escape (\"CA\") should show \"0\" again, but the window did not come back to it"
    echo "keys: 7 shown, Escape back to 0"

    # "ICBM" (client area 8,128 to 129,145); the blast moves the frame.
    local top_level
    top_level="$(top_level_of "$window")"
    frame_place() { xwininfo -id "$top_level" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} END {print x, y}'; }
    local before
    before="$(frame_place)"
    xdotool mousemove --window "$window" 68 136 click 1
    wait_for 10 sh -c "[ \"\$(xwininfo -id $top_level | awk '/Absolute upper-left X/ {print \$4}')\" != \"${before%% *}\" ]" \
        || fail "after a click on \"ICBM\" the blast should move the window's frame, but it stays at $before"
    echo "blast: the frame moved from $before to $(frame_place)"
}

now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }
# Types a digit and copies the display (Ctrl+C, "Copy"), whose text the
# program then holds on the clipboard as it is closed.
copy_display() {
    type_digit 4
    xdotool key --window "$window" ctrl+c
}

close_times=()
# Closes the window as its close box does and waits for the process to end,
# polling both closely so that the close figure is not a polling interval.
close_window() {
    local asked gone="" now ended
    asked="$(now_ms)"
    wmctrl -i -c "$window"
    while program_is_alive; do
        now="$(now_ms)"
        if [ -z "$gone" ] && ! xprop -root _NET_CLIENT_LIST | grep -q "$window"; then
            gone="$now"
        fi
        ((now - asked < 10000)) || fail "the window was not closed when $compositor asked it to close"
        [ -z "$gone" ] || ((now - gone < outlive_limit_ms)) \
            || fail "the process should end with its window, but it was still running" \
                "${outlive_limit_ms} ms after the window closed"
        sleep 0.002
    done
    ended="$(now_ms)"
    wait "$program_pid" || true
    close_times+=($((ended - asked)))
}

centred_times=()
for ((launch = 1; launch <= launches; launch++)); do
    started="$(now_ms)"
    start_program "$program"
    wait_for 10 first_own_window \
        || fail "launch $launch: no window of the program appeared: $(cat "$scratch/program.log")"
    window="$(first_own_window)"
    if ! wait_for 5 centred; then
        offset="$(offset_from_centre || echo "unknown (unmapped or no frame set)")"
        fail "launch $launch: the window with its frame should stand centred on the work area" \
            "$(work_area) within 1 px, but its centre is off by $offset px across and down" \
            "(client $(client), frame $(frame || echo unset))"
    fi
    centred_times+=($(($(now_ms) - started)))
    echo "launch $launch: centred, off by $(offset_from_centre) px (frame $(frame))"
    ((launch > 1)) || check_window
    ((launch < launches)) || copy_display
    close_window
done
# The text copied at the last launch outlives the program on the clipboard.
if [ -n "$desktop_manager" ]; then
    echo "the copied \"4\" went to the desktop's own clipboard manager, unread ($desktop_manager)"
else
    saved="$(cat "$saved_clipboard" 2>/dev/null || echo "nothing")"
    [ "$saved" = 4 ] || fail "after Ctrl+C (\"Copy\") on the display \"4\" and the close, the" \
        "clipboard manager should hold \"4\", but it was handed: $saved"
    echo "the copied \"4\" was handed to the clipboard manager as the program exited"
fi
# Figures, not checks: how long each launch took until the window stood
# centred, and each close until the process had ended.
figures() {
    printf '%s\n' "${@:2}" | sort -n | awk -v what="$1" '{v[NR] = $1}
        END {printf "%s (ms): median %d, fastest %d, slowest %d\n", what, v[int((NR + 1) / 2)], v[1], v[NR]}'
}
figures "start to centred" "${centred_times[@]}"
figures "close request to exit" "${close_times[@]}"
