#!/usr/bin/env bash
# Makes the README's pictures from the built programs, each on a private Xvfb
# server of its own, so that nothing reaches the user's desktop:
#   window.png     the Linux window under xfwm4, with a result on the display
#   window-ja.png  the same under a Japanese locale, with the "ICBM" key's tooltip
#   blast.gif      the whole screen from the "ICBM" key to a few shakes, looping
#   windows.png    the Windows program on Wine's own desktop, with a result
# Every picture is CANVAS pixels, centred on the window with its frame.
#   scripts/pictures.sh [--linux PROGRAM] [--windows PLOMVAR.EXE --wine-prefix DIR] [OUT]
# With no option it takes build/bin/plomvar and build-mingw/bin/plomvar.exe
# (a Wine prefix made in build-mingw/pictures-wine-prefix if none is there)
# and writes docs/pictures; either option alone makes that program's pictures.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

CANVAS_WIDTH=220 CANVAS_HEIGHT=240
# The screen: room for the canvas around a window centred on it.
SCREEN=400x320
# What the pictures type: a result that fills the display.
CALCULATION='355/113='
# How long the animation runs after the "ICBM" key, and how long it holds the
# window as it was before, in hundredths of a second.
BLAST_SECONDS=1.8
FIRST_FRAME_CS=100 LAST_FRAME_CS=5
# Shorter than the window's quickest timer, in hundredths of a second.
SHORTEST_STATE_CS=3
DESKTOP_COLOUR='#3a6ea5'

linux_program="" windows_program="" wine_prefix=""
while [ $# -gt 0 ]; do
    case "$1" in
        --linux) linux_program="$2"; shift 2 ;;
        --windows) windows_program="$2"; shift 2 ;;
        --wine-prefix) wine_prefix="$2"; shift 2 ;;
        -*) echo "usage: $0 [--linux PROGRAM] [--windows PLOMVAR.EXE --wine-prefix DIR] [OUT]" >&2; exit 2 ;;
        *) break ;;
    esac
done
if [ -z "$linux_program$windows_program" ]; then
    linux_program="$here/../build/bin/plomvar"
    windows_program="$here/../build-mingw/bin/plomvar.exe"
    wine_prefix="$here/../build-mingw/pictures-wine-prefix"
fi
out="$(realpath -m "${1:-$here/../docs/pictures}")"
for program in $linux_program $windows_program; do
    [ -x "$program" ] || [ -f "$program" ] || { echo "No program $program: build it first (docs/building.md, The pictures)" >&2; exit 1; }
done
mkdir -p "$out"

# Nothing of the caller's session: its display, bus, settings or Wine.
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS XAUTHORITY QT_QPA_PLATFORM QT_SCALE_FACTOR
scratch="$(mktemp -d)"
chmod 0700 "$scratch"
export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime" XDG_CONFIG_HOME="$scratch/home/.config"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 0700 "$XDG_RUNTIME_DIR"
started=()
stop_all() {
    local i
    for ((i = ${#started[@]} - 1; i >= 0; i--)); do
        kill "${started[i]}" 2>/dev/null || true
        wait "${started[i]}" 2>/dev/null || true
    done
    started=()
    if [ -n "${WINEPREFIX:-}" ]; then
        wineserver --kill 2>/dev/null || true
    fi
}
trap 'stop_all; rm -rf "$scratch"' EXIT
trap 'exit 130' INT HUP
trap 'exit 143' TERM

fail() {
    echo "pictures: $*" >&2
    exit 1
}
# Polls a command for up to $1 seconds; succeeds as soon as it does.
wait_for() {
    local tries=$(($1 * 20))
    shift
    for ((n = 0; n < tries; n++)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    return 1
}

# A private Xvfb on a display number it picks itself, a desktop colour, and
# (but for Wine's desktop) a D-Bus session and xfwm4.
start_desktop() {
    local fifo="$scratch/displayfd" number
    rm -f "$fifo"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "${SCREEN}x24" -nolisten tcp -noreset 3>"$fifo" 2>"$scratch/xvfb.log" &
    started+=($!)
    read -r -t 10 number <"$fifo" || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
    export DISPLAY=":$number"
    xsetroot -solid "$DESKTOP_COLOUR"
}
start_window_manager() {
    dbus-daemon --session --fork --nopidfile --address="unix:path=$XDG_RUNTIME_DIR/bus" \
        --print-pid=3 3>"$scratch/bus.pid" 2>"$scratch/bus.log" \
        || fail "the D-Bus session did not start: $(cat "$scratch/bus.log")"
    started+=("$(cat "$scratch/bus.pid")")
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
    xfwm4 --compositor=off --sm-client-disable >"$scratch/wm.log" 2>&1 &
    started+=($!)
    wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' \
        || fail "xfwm4 did not start: $(cat "$scratch/wm.log")"
}

visible_window() { xdotool search --onlyvisible --name '^Plomvar$' | tail -n 1; }
wait_for_window() {
    wait_for 20 visible_window || fail "no window named \"Plomvar\" appeared: $(cat "$scratch/program.log")"
    window="$(visible_window)"
}
# The window's client area on the screen: x y width height.
client_area() {
    xwininfo -id "$window" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
        /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}'
}
# The window with its frame: the child of the root window that holds it.
frame_window() {
    local root top parent
    root="$(xwininfo -root | awk '/Window id:/ {print $4}')"
    top="$(printf '0x%x' "$window")"
    while parent="$(xwininfo -tree -id "$top" | awk '/Parent window id:/ {print $4}')" \
        && [ "$parent" != "$root" ]; do
        top="$parent"
    done
    echo "$top"
}
# The canvas's place on the screen, as ImageMagick's crop geometry, centred
# on the framed window (or on the window in Wine's desktop, which draws its
# frame inside it).
canvas() {
    local x y w h
    read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4}
        /Absolute upper-left Y/ {y = $4} /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}')
    echo "${CANVAS_WIDTH}x${CANVAS_HEIGHT}+$((x + w / 2 - CANVAS_WIDTH / 2))+$((y + h / 2 - CANVAS_HEIGHT / 2))"
}
grab() { xwd -root -silent; }
# ImageMagick 7 calls it magick (its convert is deprecated); 6 has only convert.
image() {
    if command -v magick >/dev/null; then magick "$@"; else convert "$@"; fi
}
# Waits until what the screen shows differs from the grab whose sum is $1 (if
# any) and then stays the same for longer than a typed key shows its press.
wait_for_settled() {
    local before="${1:-}" last now
    last="$(grab | md5sum)"
    for ((n = 0; n < 100; n++)); do
        sleep 0.2
        now="$(grab | md5sum)"
        if [ "$now" = "$last" ] && [ "$now" != "$before" ]; then
            return 0
        fi
        last="$now"
    done
    fail "the screen did not settle${before:+ after $CALCULATION was typed}"
}
type_calculation() {
    local before
    before="$(grab | md5sum)"
    xdotool type --delay 60 "$CALCULATION"
    wait_for_settled "$before"
}
# A point on the "ICBM" key: the key spans the window's bottom row.
point_at_icbm() {
    local x y w h
    read -r x y w h < <(client_area)
    xdotool mousemove "$((x + w / 2))" "$((y + h - h / 12))"
}
save_png() {
    local crop="$1" name="$2"
    grab | image xwd:- -crop "$crop" +repage -strip "$scratch/$name"
    optipng -quiet -o2 -strip all "$scratch/$name"
    mv "$scratch/$name" "$out/$name"
    echo "pictures: $out/$name"
}

start_linux() {
    start_desktop
    start_window_manager
    env "$@" "$linux_program" >"$scratch/program.log" 2>&1 &
    started+=($!)
    wait_for_window
    # The window manager may not yet keep an active window when it first maps
    # one; the keys typed need the focus at least.
    wait_for 10 sh -c "xdotool windowactivate $window && [ \"\$(xdotool getactivewindow)\" = $window ]" \
        || xdotool windowfocus "$window"
}

linux_window() {
    start_linux LANG=C.UTF-8
    type_calculation
    save_png "$(canvas "$(frame_window)")" window.png
    stop_all
}

tooltip_shown() { [ "$(xdotool search --onlyvisible --class '^plomvar$' | wc -l)" -ge 2 ]; }
linux_window_japanese() {
    start_linux LANG=ja_JP.UTF-8 LANGUAGE=ja
    type_calculation
    point_at_icbm
    # Qt shows a tooltip after the pointer has moved over the key.
    xdotool mousemove_relative 1 0
    wait_for 10 tooltip_shown || fail "the \"ICBM\" key's tooltip \"ICBM発射\" did not show"
    wait_for_settled
    save_png "$(canvas "$(frame_window)")" window-ja.png
    stop_all
}

# The screen grabbed as fast as it goes from the "ICBM" key on, each grab with
# its time; consecutive grabs alike make one frame that lasts until the next.
linux_blast() {
    start_linux LANG=C.UTF-8
    local crop frames="$scratch/frames" start now
    crop="$(canvas "$(frame_window)")"
    mkdir -p "$frames"
    point_at_icbm
    grab >"$frames/0000.xwd"
    echo 0 >"$frames/times"
    xdotool click 1
    start=$(date +%s%N)
    local n=1
    while now=$(date +%s%N) && [ $((now - start)) -lt "$(awk -v s="$BLAST_SECONDS" 'BEGIN {print s * 1e9}')" ]; do
        grab >"$frames/$(printf %04d $n).xwd"
        echo $(((now - start) / 10000000)) >>"$frames/times"
        n=$((n + 1))
    done
    stop_all
    image "$frames"/*.xwd -crop "$crop" +repage -depth 8 "$frames/%04d.ppm"
    # One row a distinct frame: its file and how long it shows.
    local list=() file last="" times=() distinct=() i
    mapfile -t times <"$frames/times"
    i=0
    for file in "$frames"/*.ppm; do
        now="$(md5sum <"$file")"
        if [ "$now" != "$last" ]; then
            distinct+=("$i")
        fi
        last="$now"
        i=$((i + 1))
    done
    # Every state of the window lasts a timer's tick or longer; a grab that
    # lasted less caught a repaint halfway and is left out, its time given to
    # the frame before it.
    local delay this kept=0
    for ((k = 0; k < ${#distinct[@]}; k++)); do
        this=${distinct[k]}
        if [ $((k + 1)) -lt ${#distinct[@]} ]; then
            delay=$((times[distinct[k + 1]] - times[this]))
        else
            delay=$LAST_FRAME_CS
        fi
        if [ $k -eq 0 ]; then
            delay=$FIRST_FRAME_CS
        elif [ "$delay" -lt "$SHORTEST_STATE_CS" ]; then
            list[-2]=$((list[-2] + delay))
            continue
        fi
        list+=(-delay "$delay" "$(printf '%s/%04d.ppm' "$frames" "$this")")
        kept=$((kept + 1))
    done
    [ "$kept" -ge 3 ] || fail "the screen did not change after the \"ICBM\" key"
    image "${list[@]}" -loop 0 -layers Optimize "$scratch/blast.gif"
    mv "$scratch/blast.gif" "$out/blast.gif"
    echo "pictures: $out/blast.gif ($kept frames)"
}

windows_window() {
    export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    WINEPREFIX="$(realpath -m "$wine_prefix")"
    if [ ! -e "$WINEPREFIX/.made" ]; then
        DISPLAY="" "$here/wine-prefix.sh" "$WINEPREFIX"
    fi
    # At the design's 96 dpi, whatever the prefix was set to last; Wine reads
    # it when its session starts.
    wineserver --kill 2>/dev/null || true
    "$here/wineserver-wait.sh"
    DISPLAY="" wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null
    "$here/wineserver-wait.sh"
    start_desktop
    wine explorer "/desktop=Plomvar,$SCREEN" "$windows_program" >"$scratch/program.log" 2>&1 &
    started+=($!)
    wait_for_window
    type_calculation
    save_png "$(canvas "$window")" windows.png
    stop_all
    unset WINEPREFIX
}

if [ -n "$linux_program" ]; then
    linux_window
    linux_window_japanese
    linux_blast
fi
if [ -n "$windows_program" ]; then
    [ -n "$wine_prefix" ] || fail "--windows needs --wine-prefix"
    windows_window
fi
