#!/usr/bin/env bash
# Runs scripts/fresh-root.sh on a tiny pristine root of its own (a shell and a
# stand-in for runuser that says it was reached and then waits to be let go),
# stops runs with SIGTERM, SIGINT and SIGHUP and kills them with `kill -9`,
# each while their roots are mounted and while the root is being copied,
# gives the cache's folder with a trailing slash, through a symbolic link and
# as a relative path, and runs two at once. A run stopped by a signal ends
# within seconds and deletes its work folder; one killed leaves it for the
# next run to delete. After each, the machine's mounts and /dev are as
# before, no process is left in a root, and nothing outside the cache has
# changed. Needs root and what scripts/install-deps.sh test installs; skips
# otherwise, naming what is missing.
#   fresh_root_test.sh SCRATCH_FOLDER
set -euo pipefail
script="$(cd -P "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd -P)/scripts/fresh-root.sh"
skip_status=77
if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: needs root (mounts and namespaces)"
    exit $skip_status
fi
scratch="$1"
release=tiny
# What the script would otherwise install on this machine, and what the test
# itself runs.
missing="$("$script" "$release" --from tarball --missing)"
for tool in dash pgrep; do
    command -v "$tool" >/dev/null || missing+=" $tool"
done
if [ -n "${missing# }" ]; then
    echo "skipped: needs ${missing# } (scripts/install-deps.sh test installs them)"
    exit $skip_status
fi
# The script refuses a cache that others may write to.
umask 022
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# What the machine shows before: the mounts, /dev, the X servers' lock files
# whose process is gone, and a file beside the cache.
mountinfo_now() { awk '{ $1 = $2 = ""; print }' /proc/self/mountinfo | sort; }
dead_x_locks() {
    local lock pid
    for lock in /tmp/.X*-lock; do
        [ -e "$lock" ] || continue
        pid="$(tr -d ' ' <"$lock")"
        [ -d "/proc/$pid" ] || echo "$lock"
    done
}
snapshot() { mountinfo_now; echo ---; ls -A /dev; echo ---; dead_x_locks; echo ---; cat "$scratch/beside"; }

# The tiny pristine root: dash as /bin/sh with the libraries it loads, the
# folders that the script mounts on, and many small files so that a copy
# lasts long enough to be caught. The stand-in for runuser marks /reached,
# locks the apt folder as apt would (a folder shared between roots would
# find it locked), "downloads" a package, and waits on /let-go.
make_tiny_pristine() {
    local pristine="$1" library
    mkdir -p "$pristine"/{bin,usr/sbin,proc,sys,dev,tmp,etc,root,var/cache/apt/archives,filler}
    chmod 1777 "$pristine/tmp"
    cp "$(command -v dash)" "$pristine/bin/sh"
    for library in $(ldd "$(command -v dash)" | grep -oE '/[^ ]+'); do
        mkdir -p "$pristine$(dirname "$library")"
        cp -L "$library" "$pristine$library"
    done
    cat >"$pristine/usr/sbin/runuser" <<'EOF'
#!/bin/sh
: >/reached
if ! (set -C; : >/var/cache/apt/archives/lock) 2>/dev/null; then : >/archives-locked; fi
: >/var/cache/apt/archives/downloaded_1.0_all.deb
read -r line </let-go
exit 1
EOF
    chmod 0755 "$pristine/usr/sbin/runuser"
    mkfifo "$pristine/let-go"
    seq 20000 | sed "s|^|$pristine/filler/|" | xargs touch
}

cache="$scratch/cache"
rm -rf --one-file-system "$scratch"
mkdir -p "$scratch"
echo "a file beside the cache" >"$scratch/beside"
make_tiny_pristine "$cache/$release/pristine"
ln -s cache "$scratch/through-a-link"
before="$(snapshot)"

# Starts a run with the cache's folder given as CACHE_PATH, from the scratch
# folder, its output in LOG, through the command RELAY... if given (timeout);
# sets started to the process started.
start_run() {
    local cache_path="$1" log="$2"
    shift 2
    (cd "$scratch" && PLOMVAR_FRESH_ROOT_CACHE="$cache_path" exec "$@" "$script" "$release" --from tarball --only-run) \
        >"$log" 2>&1 &
    started=$!
}

# Waits at most SECONDS until CONDITION holds; fails saying WHAT otherwise.
wait_within() {
    local seconds="$1" what="$2" deadline=$((SECONDS + $1))
    shift 2
    until "$@"; do
        [ $SECONDS -lt $deadline ] || { fail "no $what within $seconds s"; return 1; }
        sleep 0.1
    done
}
wait_until() { wait_within 120 "$@"; }
# The roots reached, of runs whose folders are not in $earlier (one a line).
new_roots_reached() {
    find "$cache/$release/work" -path '*/root/reached' 2>/dev/null | grep -vF -f <(echo "${earlier:-/none}") | sed 's|/reached$||'
}
roots_reached() { [ "$(new_roots_reached | wc -l)" -ge "$1" ]; }
# The run's own first process, once it is in a PID namespace of its own: the
# first descendant of the run's process that is.
inner_process() {
    local process
    for process in $(pgrep -P "$1"); do
        if [ "$(readlink "/proc/$process/ns/pid")" != "$(readlink /proc/self/ns/pid)" ]; then
            echo "$process"
            return 0
        fi
        inner_process "$process" && return 0
    done
    return 1
}
copy_going_on() {
    local inner
    inner="$(inner_process "$1")" && copying="$(pgrep -x cp --ns "$inner" --nslist pid)" && [ -n "$copying" ]
}

# Every process left with its root in the cache, and every mount beneath it
# as this namespace sees it.
left_in_cache() {
    local proc
    for proc in /proc/[0-9]*; do
        [[ "$(readlink "$proc/root" 2>/dev/null)" == "$cache"/* ]] && echo "process ${proc#/proc/}"
    done
    awk -v cache="$cache" 'index($5, cache "/") == 1 { print "mount " $5 }' /proc/self/mountinfo
}

# The machine as before, and nothing of the runs left but the cache's files.
check_machine() {
    local when="$1" left
    [ "$(snapshot)" = "$before" ] || fail "$when: the machine changed: $(diff <(echo "$before") <(snapshot))"
    left="$(left_in_cache)"
    [ -z "$left" ] || fail "$when: left behind: $left"
}

# The kernel ends the run's other processes after it, each in its own time.
kill_runs() {
    kill -9 "$@"
    wait "$@" 2>/dev/null || true
    wait_until "end of the runs' processes" nothing_runs_in_cache
}
nothing_runs_in_cache() { ! left_in_cache | grep -q '^process'; }

# Whether PID, a child of this shell, has ended (a zombie until waited for).
ended() { [ "$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)" = Z ] || [ ! -e "/proc/$1" ]; }
# Waits for MOMENT of the run started last: its root mounted and the stand-in
# for runuser reached, or the pristine root being copied, the copy held still.
reach() {
    case "$1" in
        mounted) wait_until "root reached" roots_reached 1 ;;
        copying) wait_until "copy" copy_going_on "$started" && kill -STOP "$copying" ;;
    esac
}

# Each signal at each moment, and one relayed by timeout (as sudo relays
# one): the process started ends within seconds, with the signal's status,
# saying so, having deleted its work folder.
stop_seconds=10
for stop in "mounted TERM" "mounted INT" "mounted HUP" "copying TERM" "copying INT" "copying HUP" \
    "mounted TERM timeout 600"; do
    read -r moment signal relay <<<"$stop"
    read -r -a relay <<<"$relay"
    echo "A run stopped with SIG$signal while $moment${relay[0]:+, through ${relay[0]}}"
    log="$scratch/$signal-$moment${relay[0]:+-${relay[0]}}.log"
    earlier="$(find "$cache/$release/work" -mindepth 1 -maxdepth 1 2>/dev/null)" || true
    start_run "$cache" "$log" "${relay[@]}"
    reach "$moment" || { kill_runs "$started"; continue; }
    kill -s "$signal" "$started"
    if ! wait_within $stop_seconds "end of the run after SIG$signal while $moment" ended "$started"; then
        kill_runs "$started"
        continue
    fi
    status=0
    wait "$started" || status=$?
    [ "$status" -eq $((128 + $(kill -l "$signal"))) ] ||
        fail "SIG$signal while $moment: the run should end with status $((128 + $(kill -l "$signal"))), not $status: $(cat "$log")"
    grep -q "stopped by SIG$signal\$" "$log" || fail "SIG$signal while $moment: the run should say it stopped: $(cat "$log")"
    grep -q "did not end within" "$log" && fail "SIG$signal while $moment: the run had to be killed: $(cat "$log")"
    left="$(find "$cache/$release/work" -mindepth 1 -maxdepth 1 | grep -vxF -f <(echo "${earlier:-/none}"))" || true
    [ -z "$left" ] || fail "SIG$signal while $moment: the run should have deleted its work folder: $left"
    wait_until "end of the runs' processes" nothing_runs_in_cache
    check_machine "SIG$signal while $moment"
done

echo "A run killed with kill -9 while its root is mounted, the cache given with a trailing slash"
earlier=""
start_run "$cache/" "$scratch/mounted.log"
if wait_until "root reached" roots_reached 1; then
    grep -q " $cache/$release/work/" "/proc/$(inner_process "$started")/mountinfo" ||
        fail "the run's own namespace should show its root's mounts"
    grep -q " $cache/" /proc/self/mountinfo && fail "the root's mounts should not reach this namespace"
fi
kill_runs "$started"
check_machine "killed while mounted"

echo "A run killed with kill -9 while it copies the pristine root, the cache given through a symbolic link"
start_run "$scratch/through-a-link" "$scratch/copying.log"
wait_until "copy" copy_going_on "$started" || true
[ -n "${copying:-}" ] && kill -STOP "$copying"
kill_runs "$started"
check_machine "killed while copying"
grep -q "left by a run that ended without cleaning up" "$scratch/copying.log" ||
    fail "the run killed while mounted should have been swept by the next: $(cat "$scratch/copying.log")"
[ "$(find "$cache/$release/work" -mindepth 1 -maxdepth 1 | wc -l)" -eq 1 ] ||
    fail "the run killed while copying should have left its folder for the next run to sweep"

echo "Two runs at once, one with a relative path: both roots reached together, then let go"
earlier="$(find "$cache/$release/work" -mindepth 1 -maxdepth 1)"
start_run "cache" "$scratch/first.log"
first=$started
start_run "./through-a-link/" "$scratch/second.log"
second=$started
if wait_until "two roots reached at once" roots_reached 2; then
    find "$cache/$release/work" -name archives-locked | grep -q . && fail "two roots shared one apt folder"
    new_roots_reached | while IFS= read -r root; do echo >"$root/let-go"; done
    for run in "$first" "$second"; do
        status=0
        wait "$run" || status=$?
        [ "$status" -eq 1 ] || fail "a run let go should fail at the stand-in's status 1, not $status"
    done
    grep -q "ended with status 1 before the window showed" "$scratch/first.log" ||
        fail "the first run should have ended at ./run.sh: $(cat "$scratch/first.log")"
    grep -q "left by a run that ended without cleaning up" "$scratch/first.log" "$scratch/second.log" ||
        fail "the killed runs' folders should have been swept"
    [ -z "$(ls -A "$cache/$release/work")" ] || fail "the runs' folders should be gone: $(ls "$cache/$release/work")"
    [ -e "$cache/$release/archives/downloaded_1.0_all.deb" ] ||
        fail "what a root downloaded should be kept in the shared archives"
else
    kill_runs "$first" "$second"
fi
check_machine "two runs at once"

if [ $failures -eq 0 ]; then
    rm -rf --one-file-system "$scratch"
    echo "The runs left the machine's mounts, /dev and every file outside the cache as they were"
fi
[ $failures -eq 0 ]
