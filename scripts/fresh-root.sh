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
#   scripts/fresh-root.sh RELEASE [--from clone|tarball] [--as root|sudo] [--only-run] [--keep]
#     RELEASE     bookworm (Debian 12) or trixie (Debian 13), or any release debootstrap knows
#     --from      how the source arrives (default: clone)
#     --as        who runs the commands (default: root)
#     --only-run  step 1 alone
#     --keep      keep the root afterwards, and print where it is
#
# Kept between runs, in $PLOMVAR_FRESH_ROOT_CACHE (default
# /var/cache/plomvar-fresh-root): RELEASE/pristine, the untouched minimal root
# (made anew once it is a month old), and RELEASE/archives, the packages
# downloaded for that release, which apt in each new root reads and adds to.
# Nothing a run installs or builds is kept: each run starts from copies of
# the pristine root, removed at the end.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

usage() {
    sed -n '/^#   scripts/,/^#     --keep/p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}
[ $# -ge 1 ] || usage
release="$1"
shift
from=clone as=root keep=false only_run=false
while [ $# -gt 0 ]; do
    case "$1" in
        --from) from="${2:-}"; shift 2 ;;
        --as) as="${2:-}"; shift 2 ;;
        --keep) keep=true; shift ;;
        --only-run) only_run=true; shift ;;
        *) usage ;;
    esac
done
case "$from" in clone | tarball) ;; *) usage ;; esac
case "$as" in root | sudo) ;; *) usage ;; esac

if [ "$(id -u)" -ne 0 ]; then
    exec sudo "$0" "$release" --from "$from" --as "$as" $($keep && echo --keep) \
        $($only_run && echo --only-run)
fi

say() { echo "== fresh $release ($from, as $as): $*"; }
fail() {
    echo "FAIL: fresh $release ($from, as $as): $*" >&2
    exit 1
}
started=$SECONDS

# What this script itself uses on the machine that runs it.
host_tools=(debootstrap xvfb xauth xdotool x11-utils)
[ "$from" = clone ] && host_tools+=(git)
missing=()
for package in "${host_tools[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$' ||
        missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get update -q >/dev/null
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
fi
if [ "$from" = clone ] && ! git -C "$top" rev-parse --git-dir >/dev/null 2>&1; then
    fail "$top is no git checkout; use --from tarball"
fi

cache="${PLOMVAR_FRESH_ROOT_CACHE:-/var/cache/plomvar-fresh-root}"
pristine="$cache/$release/pristine"
archives="$cache/$release/archives"
mkdir -p "$archives" "$cache/work"
# Two runs may share the cache: the pristine root is made under a lock.
exec 9>"$cache/$release.lock"
flock 9
if [ -d "$pristine" ] && [ -n "$(find "$pristine" -maxdepth 0 -mtime +30)" ]; then
    say "the pristine root is older than a month: making it anew"
    rm -rf "$pristine"
fi
if [ ! -d "$pristine" ]; then
    say "making a pristine minimal root with debootstrap"
    rm -rf "$pristine.new"
    debootstrap --variant=minbase --cache-dir="$archives" "$release" "$pristine.new" \
        http://deb.debian.org/debian >"$cache/$release.debootstrap.log" 2>&1 ||
        fail "debootstrap failed: $(tail -n 5 "$cache/$release.debootstrap.log")"
    mv "$pristine.new" "$pristine"
fi
flock -u 9

root="$(mktemp -d "$cache/work/$release.XXXXXX")"
roots=("$root")
xvfb_pid=""
cleanup() {
    local status=$? each proc mount
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    for each in "${roots[@]}"; do
        # Whatever still runs inside the root (a program left by a failed step).
        for proc in /proc/[0-9]*; do
            [ "$(readlink "$proc/root" 2>/dev/null)" = "$each" ] && kill -9 "${proc#/proc/}" 2>/dev/null
        done
        for mount in $(awk -v root="$each" 'index($2, root) == 1 { print $2 }' /proc/mounts | sort -r); do
            umount "$mount" 2>/dev/null || umount -l "$mount"
        done
        if $keep; then
            echo "The root is kept at $each"
        else
            rm -rf "$each"
        fi
    done
    exit $status
}
trap cleanup EXIT
cp -a "$pristine/." "$root/"

mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
mount --bind "$archives" "$root/var/cache/apt/archives"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# The private X server lives outside the root; only its socket is shown inside.
mkdir -p "$root/tmp/.X11-unix"
chmod 1777 "$root/tmp/.X11-unix"

# The machine's administrator gives the user sudo, as a desktop installer does.
home=/root
if [ "$as" = sudo ]; then
    say "adding a user with sudo"
    chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get update -q >/dev/null
    chroot "$root" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -q --no-install-recommends sudo >/dev/null
    chroot "$root" useradd --create-home --shell /bin/bash user
    echo 'user ALL=(ALL) NOPASSWD: ALL' >"$root/etc/sudoers.d/user"
    chmod 0440 "$root/etc/sudoers.d/user"
    home=/home/user
fi

source_dir="$home/plomvar"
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
[ "$as" = sudo ] && chroot "$root" chown -R user:user "$source_dir"

# Runs COMMAND in the source folder inside the root, as the chosen user, with
# a plain environment like a login's and the variables given after it.
in_root() {
    local command="$1" user=root
    shift
    [ "$as" = sudo ] && user=user
    chroot "$root" /usr/sbin/runuser -u "$user" -- /usr/bin/env -i HOME="$home" \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
        TERM="${TERM:-dumb}" "$@" /bin/bash -c "cd '$source_dir' && $command"
}

# 1. ./run.sh until the window shows.
display_number=$((200 + RANDOM % 300))
while [ -e "/tmp/.X11-unix/X$display_number" ] || [ -e "/tmp/.X$display_number-lock" ]; do
    display_number=$((display_number + 1))
done
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
Xvfb ":$display_number" -screen 0 1280x1024x24 -nolisten tcp >"$root/tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$display_number" ] && break
    sleep 0.1
done
[ -e "/tmp/.X11-unix/X$display_number" ] || fail "Xvfb did not start: $(cat "$root/tmp/xvfb.log")"
export DISPLAY=":$display_number"

say "./run.sh, until the calculator's window shows"
run_log="$root/tmp/run.log"
in_root ./run.sh DISPLAY="$DISPLAY" >"$run_log" 2>&1 &
run_pid=$!
window=""
# A fresh machine installs and builds first: minutes, not seconds.
deadline=$((SECONDS + 1800))
while [ -z "$window" ]; do
    if ! kill -0 "$run_pid" 2>/dev/null; then
        wait "$run_pid" && status=0 || status=$?
        tail -n 40 "$run_log"
        fail "./run.sh ended with status $status before the window showed"
    fi
    [ $SECONDS -lt $deadline ] || { tail -n 40 "$run_log"; fail "no window after 30 minutes"; }
    window="$(xdotool search --name '^Plomvar$' 2>/dev/null | head -n 1)" || true
    [ -n "$window" ] || sleep 1
done
program_pid="$(xprop -id "$window" _NET_WM_PID | awk '{ print $3 }')"
[[ $program_pid =~ ^[0-9]+$ ]] || fail "the window has no process id: $(xprop -id "$window" _NET_WM_PID)"
[ "$(readlink "/proc/$program_pid/root")" = "$root" ] ||
    fail "the window that showed is not the root's program (process $program_pid)"
say "the window showed ($(xwininfo -id "$window" | awk '/Width|Height/ { printf "%s%s ", $1, $2 }')), process $program_pid; closing it"
kill "$program_pid"
wait "$run_pid" || true
kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""
umount "$root/tmp/.X11-unix"
unset DISPLAY

say "./run.sh with no display"
status=0
in_root ./run.sh >"$run_log" 2>&1 || status=$?
last="$(tail -n 1 "$run_log")"
[ "$status" -eq 1 ] && [[ $last == "plomvar: cannot open the window: "* ]] ||
    { tail -n 20 "$run_log"; fail "./run.sh with no display should end with status 1 and one line, not $status"; }
echo "$last"

# 2. ./test.sh to the end.
$only_run && { say "./run.sh passed in $((SECONDS - started)) s"; exit 0; }
say "./test.sh"
in_root ./test.sh || fail "./test.sh failed"

# 3. Nothing left to install.
again="$(in_root "scripts/install-deps.sh test" 2>&1)" || fail "the dependency script failed on a second run: $again"
[ -z "$again" ] || fail "the dependency script should do nothing when everything is there, but said: $again"

# 4. The Debian package, made from the tests' build as the README says, on
# another fresh root of the same release, where apt brings what it depends on.
say "the Debian package on a fresh root"
in_root "cpack --config build/CPackConfig.cmake -G DEB -B build/package >/dev/null" ||
    fail "cpack could not make the Debian package"
packages=("$root$source_dir"/build/package/plomvar_*.deb)
[ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || fail "cpack made no single .deb"
clean="$(mktemp -d "$cache/work/$release-package.XXXXXX")"
roots+=("$clean")
cp -a "$pristine/." "$clean/"
mount -t proc proc "$clean/proc"
mount --bind "$archives" "$clean/var/cache/apt/archives"
cp /etc/resolv.conf "$clean/etc/resolv.conf"
cp "${packages[0]}" "$clean/tmp/"
deb="/tmp/$(basename "${packages[0]}")"
chroot "$clean" env DEBIAN_FRONTEND=noninteractive apt-get update -q >/dev/null
chroot "$clean" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "$deb" >"$clean/tmp/install.log" 2>&1 ||
    { tail -n 20 "$clean/tmp/install.log"; fail "apt-get install $deb failed on a fresh root"; }
installed="$(chroot "$clean" plomvar --version)" || fail "the installed plomvar does not answer --version"
echo "$(basename "$deb") installed: $installed"

say "both commands passed in $(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s"
