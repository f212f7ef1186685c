#!/usr/bin/env bash
# Runs scripts/fresh-root.sh on a tiny pristine root of its own (a shell and a
# stand-in for runuser that says it was reached and then waits to be let go),
# kills runs with `kill -9` while their roots are mounted and while the root
# is being copied, gives the cache's folder with a trailing slash, through a
# symbolic link and as a relative path, and runs two at once. After each, the
# machine's mounts and /dev are as before, no process is left in a root, and
# nothing outside the cache has changed. Needs root; skips otherwise.
#   fresh_root_test.sh SCRATCH_FOLDER
set -euo pipefail
script="$(cd -P "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd -P)/scripts/fresh-root.sh"
skip_status=77
if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: needs root (mounts and namespaces)"
    exit $skip_status
fi
for tool in unshare Xvfb git dash; do
    command -v "$tool" >/dev/null || { echo "skipped: needs $tool"; exit $skip_status; }
done

scratch="$1"
release=tiny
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
# folder, its output in LOG; sets started to the run's process.
start_run() {
    local cache_path="$1" log="$2"
    (cd "$scratch" && PLOMVAR_FRESH_ROOT_CACHE="$cache_path" exec "$script" "$release" --from tarball --only-run) \
        >"$log" 2>&1 &
    started=$!
}

# Waits (at most two minutes) until CONDITION holds; fails saying WHAT otherwise.
wait_until() {
    local what="$1" deadline=$((SECONDS + 120))
    shift
    until "$@"; do
        [ $SECONDS -lt $deadline ] || { fail "no $what in two minutes"; return 1; }
        sleep 0.1
    done
}
# The roots reached, of runs whose folders are not in $earlier (one a line).
new_roots_reached() {
    find "$cache/$release/work" -path '*/root/reached' 2>/dev/null | grep -vF -f <(echo "${earlier:-/none}") | sed 's|/reached$||'
}
roots_reached() { [ "$(new_roots_reached | wc -l)" -ge "$1" ]; }
# The run's own first process, once it is in a PID namespace of its own.
inner_process() {
    local inner
    inner="$(pgrep -P "$1" | head -n 1)" || return 1
    [ "$(readlink "/proc/$inner/ns/pid")" != "$(readlink /proc/self/ns/pid)" ] && echo "$inner"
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

echo "A run killed with kill -9 while its root is mounted, the cache given with a trailing slash"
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
