#!/usr/bin/env bash
# Starts the built program on a private Xvfb under a real window manager (or
# none) at a screen scale, as a user would meet it, and checks what the user
# sees: the window shows, carries its name, class and icon, stands centred
# with its frame from its first appearance, keeps its size and place when the
# window manager is asked to make it fullscreen or maximised, and shakes
# about its place after the "ICBM" key.
#   check_x11.sh PROGRAM openbox|xfwm4|none SCALE
set -euo pipefail
program="$1" wm="$2" scale="$3"
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"

start_x
[ "$wm" = none ] || start_wm "$wm"
start_program "$program" QT_SCALE_FACTOR="$scale"

visible_window() { xdotool search --onlyvisible --name '^Plomvar$' | head -n 1; }
wait_for 10 visible_window || fail "no window named \"Plomvar\" appeared: $(cat "$scratch/program.log")"
window="$(visible_window)"
[ -n "$window" ] || fail "no window named \"Plomvar\" appeared"

# Client area (x y width height) and frame (left right top bottom), device pixels.
client() {
    xwininfo -id "$window" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
        /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}'
}
frame() {
    local extents
    extents="$(xprop -id "$window" -notype _NET_FRAME_EXTENTS)"
    case "$extents" in
        *=*) tr -d ',' <<<"${extents#*= }" ;;
        *) echo 0 0 0 0 ;;
    esac
}
# How far the centre of the window with its frame lies from the screen's
# centre (1280x1024), in pixels across and down.
offset_from_centre() {
    local x y w h l r t b
    read -r x y w h < <(client)
    read -r l r t b < <(frame)
    awk -v x="$x" -v y="$y" -v w="$w" -v h="$h" -v l="$l" -v r="$r" -v t="$t" -v b="$b" \
        'BEGIN {printf "%.1f %.1f\n", x - l + (w + l + r) / 2 - 640, y - t + (h + t + b) / 2 - 512}'
}
expect_centred() {
    local dx dy
    read -r dx dy < <(offset_from_centre)
    if awk -v dx="$dx" -v dy="$dy" 'BEGIN {exit !(dx * dx > 1 || dy * dy > 1)}'; then
        fail "$1: the window with its frame should be centred on the screen within 1 px, but its" \
            "centre is off by $dx px across and $dy px down (client $(client), frame $(frame))"
    fi
    echo "$1: centred, off by $dx px across and $dy px down (frame $(frame))"
}

# Shown, named and marked as the program's own, centred at once.
expect_centred "first appearance"
xwininfo -id "$window" | grep -q 'Map State: IsViewable' || fail "the window is not mapped"
xprop -id "$window" WM_CLASS | grep -qF '"plomvar", "Plomvar"' \
    || fail "WM_CLASS should be \"plomvar\", \"Plomvar\": $(xprop -id "$window" WM_CLASS)"
xprop -id "$window" _NET_WM_ICON | grep -qF 'Icon (32 x 32)' \
    || fail "the window should carry its 32 x 32 icon in _NET_WM_ICON"
# Both window managers tell the frame before the window shows, so it is
# placed once and no correction follows.
placed="$(client)"
places="$(for _ in $(seq 10); do client; sleep 0.02; done | sort -u | tr '\n' ';')"
[ "$places" = "$placed;" ] || fail "the window should stay where it first appeared ($placed), but stood at: $places"

# Fullscreen and maximise requests leave the window as it was.
if [ "$wm" != none ]; then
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

# The shake: the "ICBM" key (client area 8,128 to 129,145 at scale 1), then
# after the flight the window jumps 7 px right and back (times the scale).
read -r x0 y0 _ _ <<<"$placed"
xdotool mousemove --window "$window" "$(awk -v s="$scale" 'BEGIN {print int(68 * s)}')" \
    "$(awk -v s="$scale" 'BEGIN {print int(136 * s)}')" click 1
# Waits up to 10 s for the window to stand elsewhere than $1 and prints where.
next_place() {
    local now
    for ((n = 0; n < 1000; n++)); do
        now="$(client)"
        [ "$now" != "$1" ] && echo "$now" && return 0
        sleep 0.01
    done
    return 1
}
# Four moves seen one after another: away and back, twice.
positions="$placed"
last="$placed"
for move in 1 2 3 4; do
    last="$(next_place "$last")" || fail "move $move of the shake never came; the window stays at $last"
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
