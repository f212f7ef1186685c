# Sourced by the desktop checks: a private X server (or Wayland compositor),
# a D-Bus session and a window manager, all stopped when the script exits.
# Each check gets its own server, so they can run side by side.

# Nothing of the caller's desktop may leak in, nor its session manager, which
# the window managers and the program would join.
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS XAUTHORITY QT_QPA_PLATFORM QT_SCALE_FACTOR \
    SESSION_MANAGER

started_pids=()
scratch="$(mktemp -d)"
chmod 0700 "$scratch"
export XDG_RUNTIME_DIR="$scratch"

# Ends process $1 with TERM, and with KILL when it has not ended within
# seconds: a window manager may hang on its way out, and the check would then
# never end.
stop_process() {
    local pid="$1" name watchdog status=0
    name="$(cat "/proc/$pid/comm" 2>/dev/null)" || return 0
    kill "$pid" 2>/dev/null || return 0
    { sleep 5 && kill -KILL "$pid"; } >/dev/null 2>&1 &
    watchdog=$!
    wait "$pid" 2>/dev/null || status=$?
    pkill -P "$watchdog" sleep 2>/dev/null || true
    kill "$watchdog" 2>/dev/null || true
    wait "$watchdog" 2>/dev/null || true
    [ "$status" -ne 137 ] || echo "note: $name ($pid) did not end on TERM within 5 s and was killed" >&2
}

stop_session() {
    local pid
    for ((i = ${#started_pids[@]} - 1; i >= 0; i--)); do
        stop_process "${started_pids[i]}"
    done
    if [ -n "${DBUS_SESSION_BUS_PID:-}" ]; then
        kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap stop_session EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Polls a command for up to $1 seconds; succeeds as soon as it does.
wait_for() {
    local seconds="$1"
    shift
    local tries=$((seconds * 20))
    for ((n = 0; n < tries; n++)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    return 1
}

# A private Xvfb on a free display number that the server picks itself. It
# listens on Linux's abstract socket alone, so it needs no /tmp/.X11-unix, which
# a Wayland compositor may have made without write access for other users.
start_x() {
    local fifo="$scratch/displayfd"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -nolisten unix -noreset 3>"$fifo" \
        2>"$scratch/xvfb.log" &
    started_pids+=($!)
    local number
    read -r -t 10 number <"$fifo" || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
    export DISPLAY=":$number"
}

start_dbus() {
    eval "$(dbus-launch --sh-syntax)"
}

wm_is_running() {
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'
}

# Starts the named window manager (openbox or xfwm4) on $DISPLAY.
start_wm() {
    start_dbus
    case "$1" in
        openbox) openbox --sm-disable >"$scratch/wm.log" 2>&1 & ;;
        xfwm4) xfwm4 --compositor=off --sm-client-disable >"$scratch/wm.log" 2>&1 & ;;
        *) fail "unknown window manager $1" ;;
    esac
    started_pids+=($!)
    wait_for 10 wm_is_running || fail "$1 did not start: $(cat "$scratch/wm.log")"
}

# A headless weston without XWayland on a private socket.
start_weston() {
    export WAYLAND_DISPLAY="wl-wm-check-$$"
    weston --no-config --backend=headless-backend.so --socket="$WAYLAND_DISPLAY" \
        --width=1280 --height=1024 --idle-time=0 >"$scratch/weston.log" 2>&1 &
    started_pids+=($!)
    wait_for 10 test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" \
        || fail "weston did not start: $(cat "$scratch/weston.log")"
}

# Starts the program in the background with the given environment
# assignments; its output goes to $scratch/program.log.
start_program() {
    local program="$1"
    shift
    env "$@" "$program" >"$scratch/program.log" 2>&1 &
    program_pid=$!
    started_pids+=("$program_pid")
}

program_is_alive() {
    kill -0 "$program_pid" 2>/dev/null
}

# The window $window's client area (x y width height) and the frame that its
# window manager set on it (left right top bottom), in device pixels; the
# frame fails while none is set.
client() {
    xwininfo -id "$window" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
        /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}'
}
frame() {
    local extents
    extents="$(xprop -id "$window" -notype _NET_FRAME_EXTENTS)"
    case "$extents" in
        *=*) tr -d ',' <<<"${extents#*= }" ;;
        *) return 1 ;;
    esac
}

# The window that holds window $1 on the root window: the window manager's
# frame, or the window itself where there is none.
top_level_of() {
    local root_id parent top_level="$1"
    root_id="$(xwininfo -root | awk '/Window id:/ {print $4}')"
    while parent="$(xwininfo -tree -id "$top_level" | awk '/Parent window id:/ {print $4}')" \
        && [ "$parent" != "$root_id" ]; do
        top_level="$parent"
    done
    echo "$top_level"
}
