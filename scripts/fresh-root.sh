#!/usr/bin/env bash
# Runs the README's two commands as a new user would, on a fresh minimal
# Debian machine: a root made by `debootstrap --variant=minbase` for RELEASE,
# with this source tree copied in as a clone (with its history, no git inside
# the root) or as an unpacked source tarball, worked on as root or as a user
# with sudo. In that root:
#   1. ./run.sh, until the calculator's window shows on a private X server,
#      which is then closed by the program's process id; then ./run.sh again
#      with no display, which must say so in one line and exit with 1;
#   2. ./test.sh, to the end;
#   3. the dependency script once more, which must then do nothing;
#   4. the Debian package made from the tests' build, installed with apt-get
#      on another fresh root of the release.
# Needs root (debootstrap, chroot and mounts); through sudo otherwise.
#
#   scripts/fresh-root.sh RELEASE [--from clone|tarball] [--as root|sudo] [--only-run] [--keep] [--missing]
#     RELEASE     bookworm (Debian 12) or trixie (Debian 13), or any release debootstrap knows
#     --from      how the source arrives (default: clone)
#     --as        who runs the commands (default: root)
#     --only-run  step 1 alone
#     --keep      keep the root afterwards, and print where it is
#     --missing   print the packages this machine lacks for the run, and stop
#
# Kept between runs, in $PLOMVAR_FRESH_ROOT_CACHE (default
# /var/cache/plomvar-fresh-root), for each RELEASE: RELEASE/pristine, the
# untouched minimal root (made anew once it is a month old), and
# RELEASE/archives, the packages downloaded for that release, which apt in
# each new root reads and adds to. Nothing a run installs or builds is kept:
# each run works in RELEASE/work/ on copies of the pristine root, removed at
# the end (--keep moves them to RELEASE/kept/ instead). Runs may share the
# cache, several at once.
#
# The machine is kept out of reach: the run lives in a mount namespace and a
# PID namespace of its own, so that none of its mounts is ever seen outside
# it and all of them, with every process it started, end with it, even when
# it is killed with `kill -9`. Each root has a /dev of its own, and a delete
# never crosses into another file system nor starts while anything is
# mounted beneath what it deletes.
set -euo pipefail
top="$(cd -P "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)"
self="$top/scripts/fresh-root.sh"
default_cache=/var/cache/plomvar-fresh-root

usage() {
    sed -n '/^#   scripts/,/^#     --missing/p' "$self" | sed 's/^# \{0,1\}//' >&2
    exit 2
}
[ $# -ge 1 ] || usage
arguments=("$@")
release="$1"
shift
from=clone as=root keep=false only_run=false missing_only=false
while [ $# -gt 0 ]; do
    case "$1" in
        --from) from="${2:-}"; shift 2 ;;
        --as) as="${2:-}"; shift 2 ;;
        --keep) keep=true; shift ;;
        --only-run) only_run=true; shift ;;
        --missing) missing_only=true; shift ;;
        *) usage ;;
    esac
done
case "$from" in clone | tarball) ;; *) usage ;; esac
case "$as" in root | sudo) ;; *) usage ;; esac
# The release names a folder of the cache: a plain name only.
[[ $release =~ ^[a-z][a-z0-9-]*$ ]] || usage

# How long each wait lasts at most. A fresh root installs and builds before
# its window shows, and ./test.sh builds and tests everything there; another
# run of the release may hold its lock for a whole run. A process asked to stop
# (the run itself included) is killed when it has not ended within
# STOP_SECONDS: the kernel then takes the run's mounts and processes with
# its namespaces, and the next run deletes its work folder.
WINDOW_MINUTES=30
TEST_MINUTES=180
DEBOOTSTRAP_MINUTES=60
LOCK_WAIT_MINUTES=$((DEBOOTSTRAP_MINUTES + WINDOW_MINUTES + TEST_MINUTES + 30))
X_START_SECONDS=60
STOP_SECONDS=30

say() { echo "== fresh $release ($from, as $as): $*"; }
fail() {
    echo "FAIL: fresh $release ($from, as $as): $*" >&2
    exit 1
}

# What this script itself uses on the machine that runs it (setpriv and
# unshare come with util-linux), the missing ones on one line.
missing_host_packages() {
    local packages=(debootstrap util-linux xvfb xauth xdotool x11-utils) missing=() package
    [ "$from" = clone ] && packages+=(git)
    for package in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$' ||
            missing+=("$package")
    done
    echo "${missing[*]}"
}
if $missing_only; then
    missing_host_packages
    exit 0
fi

# A shell starts its background commands with SIGINT ignored, and a shell
# cannot trap a signal ignored when it started: taken back here, so that an
# INT sent to a run started in the background stops it too. (HUP and TERM
# stay ignored when the caller meant them to be, as nohup does.)
if (($(printf '%d' "0x$(awk '/^SigIgn:/ { print $2 }' /proc/$$/status)") & 2)); then
    exec env --default-signal=INT "$self" "${arguments[@]}"
fi

# sudo clears the environment: the cache's folder goes through as an
# argument of env, absolute, as the caller meant it from their own folder.
if [ "$(id -u)" -ne 0 ]; then
    cache="$(realpath -m -- "${PLOMVAR_FRESH_ROOT_CACHE:-$default_cache}")"
    exec sudo env PLOMVAR_FRESH_ROOT_CACHE="$cache" "$self" "${arguments[@]}"
fi

# apt-get waits as long for another package manager to let go of its lock.
install_host_tools() {
    local missing
    missing="$(missing_host_packages)"
    [ -n "$missing" ] || return 0
    say "installing $missing on this machine"
    # shellcheck disable=SC2086 # one package a word
    if ! { DEBIAN_FRONTEND=noninteractive apt-get update -q -o DPkg::Lock::Timeout=600 >/dev/null &&
        DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
            -o DPkg::Lock::Timeout=600 $missing >/dev/null; }; then
        fail "could not install $missing on this machine"
    fi
}

# Everything else runs in namespaces of its own (see the top), entered once.
# The marker is the PID namespace that the run started in: inside, this
# process must be the first of another one.
enter_namespaces() {
    local outer
    outer="$(readlink /proc/self/ns/pid)"
    if [ "${PLOMVAR_FRESH_ROOT_OUTER_PID_NS:-}" = "" ]; then
        install_host_tools
        if [ "$from" = clone ] && ! git -C "$top" rev-parse --git-dir >/dev/null 2>&1; then
            fail "$top is no git checkout; use --from tarball"
        fi
        supervise unshare --mount --propagation private --pid --kill-child --mount-proc \
            env PLOMVAR_FRESH_ROOT_OUTER_PID_NS="$outer" "$self" "${arguments[@]}"
    fi
    if [ $$ -ne 1 ] || [ "$outer" = "$PLOMVAR_FRESH_ROOT_OUTER_PID_NS" ]; then
        fail "not the first process of a PID namespace of its own"
    fi
}

# The caller's process stays this script, which passes HUP, INT and TERM on
# to the run's first process: unshare, waiting for it, ignores them. It dies
# with this process (the parent-death signal), and takes the run with it
# (--kill-child), so that kill -9 here ends the run too.
supervise() {
    local run signal
    setpriv --pdeathsig KILL "$@" &
    run=$!
    for signal in HUP INT TERM; do
        # shellcheck disable=SC2064 # each trap names its own signal
        trap "stop_run $run $signal" "$signal"
    done
    wait_for_run "$run"
}
wait_for_run() {
    local status=0
    wait "$1" || status=$?
    # A trap ended the wait early when the run still goes on.
    while kill -0 "$1" 2>/dev/null; do
        status=0
        wait "$1" || status=$?
    done
    exit "$status"
}
# The run's first process is unshare's child (none yet, if the signal came
# before it was made: then unshare alone is ended).
stop_run() {
    local run="$1" signal="$2" first=""
    trap '' HUP INT TERM
    say "stopped by SIG$signal: ending the run and cleaning up" >&2
    read -r first _ <"/proc/$run/task/$run/children" 2>/dev/null || true
    if [ -n "$first" ]; then
        kill -s "$signal" "$first" 2>/dev/null || true
    else
        kill -KILL "$run" 2>/dev/null || true
    fi
    end_within "$run" "the run, cleaning up,"
    say "stopped by SIG$signal" >&2
    exit $((128 + $(kill -l "$signal")))
}

# The cache's folder, resolved: its path is compared with what the kernel
# shows (mounts, a process's root), which is always the resolved form. As
# what is in it runs as root, nobody else may write to it.
resolve_cache() {
    local given="${PLOMVAR_FRESH_ROOT_CACHE:-$default_cache}"
    mkdir -p -- "$given"
    cache="$(realpath -e -- "$given")"
    [ "$cache" != / ] || fail "the cache cannot be /"
    if [ "$(stat -c %u "$cache")" -ne 0 ] || [ -n "$(find "$cache" -maxdepth 0 -perm /022)" ]; then
        fail "$cache must belong to root and be writable by root alone"
    fi
}

# The mount points at or beneath DIR in this namespace, deepest first.
# (/proc/self/mountinfo writes a space, tab, newline or backslash as \ and
# three octal digits.)
mounts_beneath() {
    awk -v dir="$1" '
        function decode(text,   out, at) {
            out = ""
            while ((at = index(text, "\\")) > 0) {
                out = out substr(text, 1, at - 1) \
                    sprintf("%c", substr(text, at + 1, 1) * 64 + substr(text, at + 2, 1) * 8 + substr(text, at + 3, 1))
                text = substr(text, at + 4)
            }
            return out text
        }
        { point = decode($5) }
        point == dir || index(point, dir "/") == 1 { print point }' /proc/self/mountinfo | sort -r
}

# Unmounts everything beneath DIR, each mount with what is mounted on it. A
# mount still busy is detached lazily: in this private namespace that takes
# nothing from the machine's own mounts.
unmount_beneath() {
    local point
    mounts_beneath "$1" | while IFS= read -r point; do
        umount --recursive -- "$point" 2>/dev/null || umount --recursive --lazy -- "$point" 2>/dev/null || true
    done
}

# Deletes DIR, but never anything mounted in it: it refuses while anything is
# mounted beneath, and does not cross into another file system.
remove_tree() {
    local dir="$1" mounted
    mounted="$(mounts_beneath "$dir")"
    if [ -n "$mounted" ]; then
        echo "Not deleting $dir: something is still mounted beneath it: $mounted" >&2
        return 1
    fi
    rm -rf --one-file-system -- "$dir"
}

# Takes the release's lock in MODE (--shared or --exclusive), saying once why
# it waits when another run holds it, for at most LOCK_WAIT_MINUTES.
wait_for_lock() {
    local mode="$1" why="$2"
    flock "$mode" --nonblock 9 && return
    say "waiting for $why…"
    flock "$mode" --wait $((LOCK_WAIT_MINUTES * 60)) 9 ||
        fail "gave up waiting for $why after $LOCK_WAIT_MINUTES min (the lock is $release_dir/lock)"
}

# Only while no other run of the release is going on: the work folders of
# killed runs are removed, and the pristine root made when missing or a month old.
prepare_release() {
    local stale
    for stale in "$work"/*; do
        [ -e "$stale" ] || continue
        say "removing $stale, left by a run that ended without cleaning up"
        remove_tree "$stale" || true
    done
    if [ -d "$pristine" ] && [ -n "$(find "$pristine" -maxdepth 0 -mtime +30)" ]; then
        say "the pristine root is older than a month: making it anew"
        remove_tree "$pristine"
    fi
    [ -d "$pristine" ] || make_pristine
}

make_pristine() {
    local new="$release_dir/pristine.new" log="$release_dir/debootstrap.log"
    say "making a pristine minimal root with debootstrap"
    unmount_beneath "$new"
    remove_tree "$new"
    local status=0
    timeout --kill-after="$STOP_SECONDS" $((DEBOOTSTRAP_MINUTES * 60)) \
        debootstrap --variant=minbase --cache-dir="$archives" "$release" "$new" >"$log" 2>&1 || status=$?
    [ "$status" -ne 124 ] || fail "debootstrap did not end within $DEBOOTSTRAP_MINUTES min: $(tail -n 5 "$log")"
    [ "$status" -eq 0 ] || fail "debootstrap failed: $(tail -n 5 "$log")"
    unmount_beneath "$new"
    mv -T -- "$new" "$pristine"
}

# Runs of a release share its pristine root: each holds the release's lock
# shared for its whole length. A run that finds none other going on takes it
# alone for a moment to clean up and (re)make the pristine root; a pristine
# root a month old is used as it is while other runs work on it.
hold_release() {
    if flock --exclusive --nonblock 9; then
        prepare_release
    fi
    wait_for_lock --shared "another run to finish making the pristine root of $release"
    until [ -d "$pristine" ]; do
        wait_for_lock --exclusive "the other runs of $release to finish, to make its pristine root"
        prepare_release
        wait_for_lock --shared "another run to finish making the pristine root of $release"
    done
}

# Each run's apt gets a folder of its own, seeded with hard links to the
# shared downloads: apt locks the folder it works in, so roots sharing one
# would stop each other. What a run downloaded goes back at its end.
seed_archives() {
    mkdir -p "$run_archives/partial"
    find "$archives" -maxdepth 1 -type f -name '*.deb' -exec ln -t "$run_archives" {} +
}
return_archives() {
    local deb
    for deb in "$run_archives"/*.deb; do
        if [ -e "$deb" ] && [ ! -e "$archives/${deb##*/}" ]; then
            ln -- "$deb" "$archives/" 2>/dev/null || true
        fi
    done
}

# A /dev of the root's own rather than the machine's, with what a build and
# its tests open: nothing that a stray delete in the root could take from
# the machine.
make_dev() {
    local dev="$1" node name major minor
    mount -t tmpfs -o mode=0755,nosuid dev "$dev"
    for node in null:1:3 zero:1:5 full:1:7 random:1:8 urandom:1:9 tty:5:0; do
        IFS=: read -r name major minor <<<"$node"
        mknod -m 0666 "$dev/$name" c "$major" "$minor"
    done
    mkdir "$dev/pts" "$dev/shm"
    mount -t devpts -o newinstance,ptmxmode=0666,mode=0620,gid=5 devpts "$dev/pts"
    ln -s pts/ptmx "$dev/ptmx"
    mount -t tmpfs -o mode=1777,nosuid,nodev shm "$dev/shm"
    ln -s /proc/self/fd "$dev/fd"
    ln -s /proc/self/fd/0 "$dev/stdin"
    ln -s /proc/self/fd/1 "$dev/stdout"
    ln -s /proc/self/fd/2 "$dev/stderr"
}

# A copy of the pristine root at ROOT, with the file systems a system needs.
make_root() {
    local root="$1"
    mkdir "$root"
    cp -a "$pristine/." "$root/"
    mount -t proc proc "$root/proc"
    mount -t sysfs -o ro sysfs "$root/sys"
    make_dev "$root/dev"
    mount --bind "$run_archives" "$root/var/cache/apt/archives"
    # Written over, not through: the root's file could be a link out of it.
    cp --remove-destination /etc/resolv.conf "$root/etc/resolv.conf"
}

# Ends every other process of the run (kill -1 reaches only this PID
# namespace, whose first process this is), takes back the downloads,
# unmounts, and deletes or keeps.
cleanup() {
    local status=$? root
    set +e
    trap '' INT TERM HUP
    kill -KILL -1 2>/dev/null
    wait 2>/dev/null
    return_archives
    unmount_beneath "$run_dir"
    if $keep; then
        mv -T -- "$run_dir" "$kept/${run_dir##*/}" &&
            for root in "$kept/${run_dir##*/}"/*root; do echo "The root is kept at $root"; done
    else
        remove_tree "$run_dir"
    fi
    exit $status
}

# The private X server has a /tmp of its own, so that its socket and lock
# file stay in the run's folder, and picks a display number that no other
# server uses (-displayfd), which it writes once it listens. Sets display and
# xvfb_pid.
start_x_server() {
    local x_tmp="$run_dir/x-tmp" number="" from_server
    mkdir -m 1777 "$x_tmp" "$x_tmp/.X11-unix"
    mkdir -m 1777 "$root/tmp/.X11-unix"
    # shellcheck disable=SC2016 # the inner shell expands its own arguments
    exec {from_server}< <(exec unshare --mount --propagation private sh -c \
        'mount --bind "$1" /tmp && exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -noreset' \
        sh "$x_tmp" 2>"$run_dir/xvfb.log")
    xvfb_pid=$!
    read -r -t "$X_START_SECONDS" number <&"$from_server" || true
    exec {from_server}<&-
    [[ $number =~ ^[0-9]+$ ]] ||
        fail "Xvfb gave no display number within $X_START_SECONDS s: $(cat "$run_dir/xvfb.log")"
    display=":$number"
    # The root's programs, and this script's X clients too, find only its
    # socket (in this namespace alone).
    mount --bind "$x_tmp/.X11-unix" "$root/tmp/.X11-unix"
    if [ -d /tmp/.X11-unix ]; then
        mount --bind "$x_tmp/.X11-unix" /tmp/.X11-unix
    fi
}
stop_x_server() {
    end_process "$xvfb_pid" Xvfb
    unmount_beneath /tmp/.X11-unix
    unmount_beneath "$root/tmp/.X11-unix"
}

# Ends the child PID, named WHAT, with TERM, and with KILL if it has not
# ended within STOP_SECONDS.
end_process() {
    kill "$1" 2>/dev/null || true
    end_within "$1" "$2"
}
# Waits for the child PID, named WHAT, to end, and kills it when it has not
# within STOP_SECONDS, saying so.
end_within() {
    local pid="$1" what="$2" deadline=$((SECONDS + STOP_SECONDS))
    while running "$pid"; do
        if [ $SECONDS -ge $deadline ]; then
            echo "$what did not end within $STOP_SECONDS s: killed it" >&2
            kill -KILL "$pid" 2>/dev/null || true
            break
        fi
        sleep 0.1
    done
    wait "$pid" 2>/dev/null || true
}
# Whether PID runs (a child that has ended stays a zombie until waited for).
running() {
    local state
    state="$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)" || true
    [ -n "$state" ] && [ "$state" != Z ]
}

# Runs COMMAND in the source folder inside the root, as the chosen user, with
# a plain environment like a login's and the variables given after it, for
# at most MINUTES (then it fails with status 124, saying so).
in_root() {
    local minutes="$1" command="$2" user=root status=0
    shift 2
    [ "$as" = sudo ] && user=user
    timeout --kill-after="$STOP_SECONDS" $((minutes * 60)) \
        chroot "$root" /usr/sbin/runuser -u "$user" -- /usr/bin/env -i HOME="$home" \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
        TERM="${TERM:-dumb}" "$@" /bin/bash -c "cd '$source_dir' && $command" || status=$?
    [ "$status" -ne 124 ] || echo "$command did not end within $minutes min" >&2
    return "$status"
}

# The machine's administrator gives the user sudo, as a desktop installer does.
add_sudo_user() {
    say "adding a user with sudo"
    chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get update -q >/dev/null
    chroot "$root" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -q --no-install-recommends sudo >/dev/null
    chroot "$root" useradd --create-home --shell /bin/bash user
    echo 'user ALL=(ALL) NOPASSWD: ALL' >"$root/etc/sudoers.d/user"
    chmod 0440 "$root/etc/sudoers.d/user"
}

copy_source_in() {
    say "copying the source in as a $from"
    if [ "$from" = clone ]; then
        git clone -q --no-hardlinks "$top" "$root$source_dir"
    else
        mkdir -p "$root$source_dir"
        if git -C "$top" rev-parse --git-dir >/dev/null 2>&1; then
            git -C "$top" archive --format=tar HEAD | tar -x -C "$root$source_dir"
        else
            tar -C "$top" --exclude=./.git --exclude='./build*' -c . | tar -x -C "$root$source_dir"
        fi
    fi
    if [ "$as" = sudo ]; then
        chroot "$root" chown -R user:user "$source_dir"
    fi
}

# 1. ./run.sh until the window shows, then closed by its process id.
run_until_window() {
    local run_log="$run_dir/run.log" run_pid window="" deadline status program_pid
    say "./run.sh, until the calculator's window shows"
    in_root $((WINDOW_MINUTES + 1)) ./run.sh DISPLAY="$display" >"$run_log" 2>&1 &
    run_pid=$!
    # A fresh machine installs and builds first: minutes, not seconds.
    deadline=$((SECONDS + WINDOW_MINUTES * 60))
    while [ -z "$window" ]; do
        if ! kill -0 "$run_pid" 2>/dev/null; then
            wait "$run_pid" && status=0 || status=$?
            tail -n 40 "$run_log"
            fail "./run.sh ended with status $status before the window showed"
        fi
        [ $SECONDS -lt $deadline ] || { tail -n 40 "$run_log"; fail "no window after $WINDOW_MINUTES min"; }
        window="$(DISPLAY="$display" xdotool search --name '^Plomvar$' 2>/dev/null | head -n 1)" || true
        [ -n "$window" ] || sleep 1
    done
    program_pid="$(DISPLAY="$display" xprop -id "$window" _NET_WM_PID | awk '{ print $3 }')"
    [[ $program_pid =~ ^[0-9]+$ ]] || fail "the window has no process id"
    [ "$(readlink "/proc/$program_pid/root")" = "$root" ] ||
        fail "the window that showed is not the root's program (process $program_pid)"
    say "the window showed ($(DISPLAY="$display" xwininfo -id "$window" |
        awk '/Width|Height/ { printf "%s%s ", $1, $2 }')), process $program_pid; closing it"
    kill "$program_pid"
    wait "$run_pid" || true
}

run_without_display() {
    local run_log="$run_dir/run.log" status=0 last
    say "./run.sh with no display"
    in_root 10 ./run.sh >"$run_log" 2>&1 || status=$?
    last="$(tail -n 1 "$run_log")"
    if [ "$status" -ne 1 ] || [[ $last != "plomvar: cannot open the window: "* ]]; then
        tail -n 20 "$run_log"
        fail "./run.sh with no display should end with status 1 and one line, not $status"
    fi
    echo "$last"
}

# 4. The Debian package, made from the tests' build as the README says, on
# another fresh root of the same release, where apt brings what it depends on.
install_package_on_clean_root() {
    local packages clean="$run_dir/package-root" deb installed
    say "the Debian package on a fresh root"
    in_root 10 "cpack --config build/CPackConfig.cmake -G DEB -B build/package >/dev/null" ||
        fail "cpack could not make the Debian package"
    packages=("$root$source_dir"/build/package/plomvar_*.deb)
    if [ ${#packages[@]} -ne 1 ] || [ ! -f "${packages[0]}" ]; then
        fail "cpack made no single .deb"
    fi
    make_root "$clean"
    cp "${packages[0]}" "$clean/tmp/"
    deb="/tmp/$(basename "${packages[0]}")"
    chroot "$clean" env DEBIAN_FRONTEND=noninteractive apt-get update -q >/dev/null
    chroot "$clean" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -q --no-install-recommends "$deb" >"$run_dir/install.log" 2>&1 ||
        { tail -n 20 "$run_dir/install.log"; fail "apt-get install $deb failed on a fresh root"; }
    installed="$(chroot "$clean" plomvar --version)" || fail "the installed plomvar does not answer --version"
    echo "$(basename "$deb") installed: $installed"
}

# Everything that works in the root, as a child of the first process.
run_steps() {
    seed_archives
    make_root "$root"

    home=/root
    if [ "$as" = sudo ]; then
        add_sudo_user
        home=/home/user
    fi
    source_dir="$home/plomvar"
    copy_source_in

    start_x_server
    run_until_window
    stop_x_server
    run_without_display
    $only_run && { say "./run.sh passed in $((SECONDS - started)) s"; exit 0; }

    # 2. ./test.sh to the end.
    say "./test.sh"
    in_root "$TEST_MINUTES" ./test.sh || fail "./test.sh failed"

    # 3. Nothing left to install.
    again="$(in_root 10 "scripts/install-deps.sh test" 2>&1)" || fail "the dependency script failed on a second run: $again"
    [ -z "$again" ] || fail "the dependency script should do nothing when everything is there, but said: $again"

    install_package_on_clean_root
    say "both commands passed in $(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s"
}

# Runs COMMAND as a child, waited for: a signal's trap then runs at once,
# not once the command has ended.
promptly() {
    "$@" &
    wait $!
}

enter_namespaces
# The first process of a PID namespace gets no signal it does not handle.
# Stopped, it cleans up (below) once, whatever comes meanwhile.
trap "trap '' HUP INT TERM; exit 129" HUP
trap "trap '' HUP INT TERM; exit 130" INT
trap "trap '' HUP INT TERM; exit 143" TERM
started=$SECONDS
resolve_cache
release_dir="$cache/$release"
pristine="$release_dir/pristine"
archives="$release_dir/archives"
work="$release_dir/work"
kept="$release_dir/kept"
mkdir -p "$archives" "$work" "$kept"
exec 9>>"$release_dir/lock"
promptly hold_release

run_dir="$(mktemp -d "$work/XXXXXX")"
run_archives="$run_dir/archives"
root="$run_dir/root"
trap cleanup EXIT
promptly run_steps
