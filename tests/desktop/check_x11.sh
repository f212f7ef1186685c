#!/usr/bin/env bash
# Starts the built program on a private Xvfb under a real window manager (or
# none) at a screen scale, as a user would meet it, and checks what the user
# sees: the window shows, carries its name, class and icon, stands centred
# with its frame from its first appearance, keeps its size and place when the
# window manager is asked to make it fullscreen or maximised, and shakes
# about its place after the "ICBM" key. The window manager may also be one
# that does not announce the frame request (the window is then centred once
# it is shown, and moves no more but for the user), or one that has exited,
# leaving its announcements on the root window (no request is sent then).
#   check_x11.sh PROGRAM openbox|xfwm4|none SCALE [announced|unannounced|exited]
set -euo pipefail
program="$1" wm="$2" scale="$3" case_name="${4:-announced}"
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"

start_x
[ "$wm" = none ] || start_wm "$wm"
case "$case_name" in
    announced) ;;
    unannounced)
        # One atom that names none: the window manager announces nothing.
        xprop -root -f _NET_SUPPORTED 32a -set _NET_SUPPORTED _NET_SUPPORTING_WM_CHECK
        ;;
    exited)
        kill -KILL "${started_pids[-1]}"
        wait_for 10 sh -c '! xwininfo -id "$(xprop -root _NET_SUPPORTING_WM_CHECK | awk "{print \$NF}")"' \
            || fail "$wm did not exit"
        xprop -root _NET_SUPPORTED | grep -q _NET_REQUEST_FRAME_EXTENTS \
            || fail "$wm left no announcement of the frame request behind"
        wm=none
        ;;
    *) fail "unknown case $case_name" ;;
esac
# Every window's birth, placing and mapping, and every message to the window
# manager, from before the program starts.
xev -root -event substructure -event property >"$scratch/root.log" 2>&1 &
started_pids+=($!)
root_log_ready() {
    xprop -root -f PLOMVAR_CHECK 8s -set PLOMVAR_CHECK ready
    grep -q PLOMVAR_CHECK "$scratch/root.log"
}
wait_for 10 root_log_ready || fail "xev did not watch the root window"
start_program "$program" QT_SCALE_FACTOR="$scale"

visible_window() { xdotool search --onlyvisible --name '^Plomvar$' | head -n 1; }
wait_for 10 visible_window || fail "no window named \"Plomvar\" appeared: $(cat "$scratch/program.log")"
window="$(visible_window)"
[ -n "$window" ] || fail "no window named \"Plomvar\" appeared"
window_hex="$(printf '0x%x' "$window")"

top_level="$(top_level_of "$window_hex")"
# Its history as the root window saw it: "place X Y WIDTH HEIGHT" whenever it
# was created or configured, "map" whenever it was mapped.
frame_history() {
    awk -v w="$top_level" 'BEGIN {RS = ""}
        /^(CreateNotify|ConfigureNotify|MapNotify)/ {
            gsub(/[(),]/, " ")
            n = 0
            for (i = 1; i <= NF; i++) if ($i == "window" && ++n == 2) break
            if ($(i + 1) != w) next
            if ($1 == "MapNotify") { print "map"; next }
            for (j = 1; j <= NF; j++) {
                if ($j == "width") width = $(j + 1)
                if ($j == "height") height = $(j + 1)
            }
            print "place", $(i + 2), $(i + 3), width, height
        }' "$scratch/root.log"
}
# Where it stood when first mapped, and each new place after that.
place_at_map() { frame_history | awk '$1 == "place" {p = $2 " " $3 " " $4 " " $5} $1 == "map" {print p; exit}'; }
moves_after_map() {
    frame_history | awk '$1 == "map" {mapped = 1} $1 == "place" && !mapped {last = $2 " " $3}
        $1 == "place" && mapped && $2 " " $3 != last {last = $2 " " $3; print last}'
}
requests() { grep -c 'message_type 0x[0-9a-f]* (_NET_REQUEST_FRAME_EXTENTS), format 32' "$scratch/root.log" || true; }

# The frame, none where the window manager sets none.
frame_or_none() { frame || echo 0 0 0 0; }
# How far the centre of the window with its frame lies from the screen's
# centre (1280x1024), in pixels across and down.
offset_from_centre() {
    local x y w h l r t b
    read -r x y w h < <(client)
    read -r l r t b < <(frame_or_none)
    awk -v x="$x" -v y="$y" -v w="$w" -v h="$h" -v l="$l" -v r="$r" -v t="$t" -v b="$b" \
        'BEGIN {printf "%.1f %.1f\n", x - l + (w + l + r) / 2 - 640, y - t + (h + t + b) / 2 - 512}'
}
expect_centred() {
    local dx dy
    read -r dx dy < <(offset_from_centre)
    if awk -v dx="$dx" -v dy="$dy" 'BEGIN {exit !(dx * dx > 1 || dy * dy > 1)}'; then
        fail "$1: the window with its frame should be centred on the screen within 1 px, but its" \
            "centre is off by $dx px across and $dy px down (client $(client), frame $(frame_or_none))"
    fi
    echo "$1: centred, off by $dx px across and $dy px down (frame $(frame_or_none))"
}

# The frame request goes out only to a window manager that runs and announces it.
if [ "$case_name" = announced ] && [ "$wm" != none ]; then
    [ "$(requests)" = 1 ] || fail "one frame request (_NET_REQUEST_FRAME_EXTENTS, format 32) should" \
        "have gone to $wm, but $(requests) did"
else
    [ "$(requests)" = 0 ] || fail "no frame request should go out ($case_name, $wm), but $(requests) did"
fi

if [ "$case_name" = unannounced ]; then
    # Placed without its frame, then centred with it once it is shown.
    centred() {
        read -r dx dy < <(offset_from_centre)
        awk -v dx="$dx" -v dy="$dy" 'BEGIN {exit !(dx * dx <= 1 && dy * dy <= 1)}'
    }
    wait_for 10 centred || fail "unannounced: the window should be centred with its frame once shown, but it" \
        "stands at $(client) with the frame $(frame_or_none)"
fi

# Shown, named and marked as the program's own, centred at once.
expect_centred "first appearance"
xwininfo -id "$window" | grep -q 'Map State: IsViewable' || fail "the window is not mapped"
xprop -id "$window" WM_CLASS | grep -qF '"plomvar", "Plomvar"' \
    || fail "WM_CLASS should be \"plomvar\", \"Plomvar\": $(xprop -id "$window" WM_CLASS)"
xprop -id "$window" _NET_WM_ICON | grep -qF 'Icon (32 x 32)' \
    || fail "the window should carry its 32 x 32 icon in _NET_WM_ICON"
placed="$(client)"
if [ "$case_name" = unannounced ]; then
    [ "$(moves_after_map | wc -l)" = 1 ] || fail "unannounced: the window should be centred once after" \
        "it was mapped, but it moved to: $(moves_after_map | tr '\n' ';')"
    echo "unannounced: mapped at $(place_at_map), centred once at $(moves_after_map)"
else
    # Told the frame before it shows, or without one: the window maps centred,
    # and no correction follows.
    read -r x y w h < <(place_at_map)
    awk -v x="$x" -v y="$y" -v w="$w" -v h="$h" \
        'BEGIN {dx = x + w / 2 - 640; dy = y + h / 2 - 512; exit !(dx * dx <= 1 && dy * dy <= 1)}' \
        || fail "the window with its frame should be centred when it is mapped, but it was mapped at" \
            "$x,$y (${w}x$h with the frame)"
    [ -z "$(moves_after_map)" ] || fail "the window should stay where it was mapped ($x,$y), but it" \
        "moved to: $(moves_after_map | tr '\n' ';')"
    echo "mapped centred at $x,$y (${w}x$h with the frame) and not moved"
fi

# Fullscreen and maximise requests leave the window as it was.
if [ "$wm" != none ] && [ "$case_name" = announced ]; then
    unstretched() {
        [ "$(client)" = "$placed" ] && ! xprop -id "$window" _NET_WM_STATE | grep -qE 'FULLSCREEN|MAXIMIZED'
    }
    for request in fullscreen maximized_vert,maximized_horz; do
        wmctrl -i -r "$window" -b add,"$request"
        sleep 0.2
        wait_for 3 unstretched \
            || fail "after the $request request the window should stay at $placed, but it is at" \
                "$(client) ($(xprop -id "$window" _NET_WM_STATE))"
        echo "$request request: stays at $placed"
    done
fi

if [ "$case_name" = unannounced ]; then
    # The user moves the window; shown again, it stays where the user put it.
    xdotool windowmove "$window" 100 100
    wait_for 10 sh -c "[ \"\$(xwininfo -id $window | awk '/Absolute upper-left X/ {print \$4}')\" != \"${placed%% *}\" ]" \
        || fail "unannounced: the window did not move when the user moved it"
    placed="$(client)"
    xdotool windowminimize "$window"
    wait_for 10 sh -c "xwininfo -id $window | grep -q IsUnMapped" || fail "the window was not minimised"
    xdotool windowmap "$window"
    wait_for 10 sh -c "xwininfo -id $window | grep -q IsViewable" || fail "the window was not shown again"
    echo "unannounced: moved by the user to $placed, minimised and shown again"
fi

# The shake: the "ICBM" key (client area 8,128 to 129,145 at scale 1), then
# after the flight the window jumps 7 px right and back (times the scale).
read -r x0 y0 _ _ <<<"$placed"
# Waits up to $2 seconds for the window to stand elsewhere than $1 and prints where.
next_place() {
    local now deadline=$((SECONDS + $2))
    while ((SECONDS < deadline)); do
        now="$(client)"
        [ "$now" != "$1" ] && echo "$now" && return 0
        sleep 0.01
    done
    return 1
}
click_icbm() {
    xdotool mousemove --window "$window" "$(awk -v s="$scale" 'BEGIN {print int(68 * s)}')" \
        "$(awk -v s="$scale" 'BEGIN {print int(136 * s)}')" click 1
}
# The first move of the shake shows that the click took; a click that a
# window manager swallowed (while it still draws a window being restored) is
# repeated, which changes nothing on the keys that are locked by then.
for attempt in 1 2 3 4 5; do
    click_icbm
    last="$(next_place "$placed" 5)" && break
done
[ -n "${last:-}" ] || fail "the shake never began after five clicks on \"ICBM\"; the window stays at $placed"
# Three more moves seen one after another: away and back, twice.
positions="$placed"$'\n'"$last"
for move in 2 3 4; do
    last="$(next_place "$last" 10)" || fail "move $move of the shake never came; the window stays at $last"
    positions+=$'\n'"$last"
done
xs="$(awk '{print $1}' <<<"$positions" | sort -nu | tr '\n' ' ')"
ys="$(awk '{print $2}' <<<"$positions" | sort -nu | tr '\n' ' ')"
step="$(awk -v s="$scale" 'BEGIN {printf "%d", 7 * s + 0.5}')"
read -r left right extra <<<"$xs"
[ -z "${extra:-}" ] && [ -n "${right:-}" ] && [ "$left" -eq "$x0" ] \
    && ((right - left >= step - 1 && right - left <= step + 1)) \
    || fail "during the blast the window should jump between x $x0 and about $((x0 + step)), but it stood at x: $xs"
[ "$ys" = "$y0 " ] || fail "the shake should leave the window's top at $y0, but it stood at y: $ys"
echo "shake: between x $left and $right, top $y0"
program_is_alive || fail "the program ended: $(cat "$scratch/program.log")"
