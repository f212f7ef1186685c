#!/usr/bin/env bash
# Installs the Debian packages that are missing for `run` (build and start the
# calculator) or `test` (build and run every test), and for `test` generates the
# locales the tests switch to. Quick and silent when everything is there already.
# The names are those of Debian 12 and 13: on another system it names what is
# missing instead. While another package manager works (unattended upgrades,
# a software centre in a new system's first minutes) it waits for it.
set -euo pipefail

# Build and run: compiler, build tools, Qt 6 Widgets, a font with Japanese glyphs,
# gettext for the texts of the message catalogues.
RUN_PACKAGES=(g++ cmake ninja-build qt6-base-dev fonts-vlgothic gettext
              # Qt's Wayland platform, for a Wayland desktop without X; X11 and
              # xcb headers, to ask an X window manager for the window's frame
              qt6-wayland libx11-dev libxcb1-dev)
# Tests and benchmarks on top: unit-test and benchmark libraries, an X server
# for the window tests, the release's clang and its sanitizer runtimes for the
# fuzz target (libFuzzer too, below), readelf for the hardening check, and the
# locale tools.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
               clang libclang-rt-dev binutils locales
               # validators for the desktop files, the Windows resource compiler and
               # its headers, and what CPack needs to work out the package's dependencies
               desktop-file-utils appstream binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
               dpkg-dev file
               # Debian's package checker, and man for the manual page's check;
               # po4a, which translates the manual page from the catalogues
               lintian man-db po4a
               # the formatter that test.sh holds the sources to
               clang-format
               # the Windows build of the tests: the MinGW-w64 compiler, GoogleTest's
               # sources to build for it, and 64-bit Wine to run them (no wine32:i386)
               g++-mingw-w64-x86-64-posix googletest wine wine64
               # a screen reader's view: a D-Bus session, the AT-SPI bus and its Python
               # client; xrdb to set a desktop's Xft.dpi on a private X server
               dbus-x11 dbus-daemon at-spi2-core python3-pyatspi x11-xserver-utils
               # the desktop's screen reader itself, and the speech server it talks to
               orca speech-dispatcher
               # the desktop checks: window managers on Xvfb, a headless Wayland
               # compositor, and X tools to look at the window and ask it to change;
               # GNOME's and KDE Plasma's compositors, on X11 and with Xwayland
               openbox xfwm4 weston wmctrl x11-utils xdotool
               mutter kwin-x11 kwin-wayland kwin-style-breeze xwayland
               # the Windows installer's compiler, and unzip to read the portable zip
               nsis unzip
               # identify and compare, to read the Windows icon beside its drawing;
               # xwd to grab the screen and optipng to shrink the README's pictures
               imagemagick x11-apps optipng
               # what the fresh-machine check uses on this machine, and its test
               debootstrap git procps)
# The tests read and write numbers under each of these as the process locale.
TEST_LOCALES=(en_US.UTF-8 de_DE.UTF-8 fr_FR.UTF-8 ja_JP.UTF-8)

SUPPORTED_RELEASES="Debian 12 (bookworm) and Debian 13 (trixie)"
# How long apt waits for another package manager to let go of its lock.
LOCK_WAIT_SECONDS=600
# The locks that apt and dpkg take, each on a file of its own.
PACKAGE_LOCKS=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock
               /var/cache/apt/archives/lock)

mode="${1:-test}"
case "$mode" in
    run) wanted=("${RUN_PACKAGES[@]}"); locales=() ;;
    test) wanted=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}"); locales=("${TEST_LOCALES[@]}") ;;
    *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

# WHAT needs root: through sudo, or else the user is told what to run as root.
as_root=()
need_root() {
    if [ "$(id -u)" -eq 0 ] || [ ${#as_root[@]} -gt 0 ]; then
        return
    fi
    if command -v sudo >/dev/null; then
        as_root=(sudo)
        return
    fi
    echo "$1; that needs root, and there is no sudo. Run this as root, then try again:" >&2
    echo "  su -c '$(realpath -- "$0") $mode'" >&2
    exit 1
}

supported_release() {
    local file=/etc/os-release
    [ -e "$file" ] || file=/usr/lib/os-release
    # shellcheck disable=SC1090 # the system's own description, in shell syntax
    (. "$file" && [ "${ID:-}" = debian ] && [[ ${VERSION_ID:-} =~ ^(12|13)$ ]]) 2>/dev/null
}
this_system() {
    local file=/etc/os-release
    [ -e "$file" ] || file=/usr/lib/os-release
    # shellcheck disable=SC1090
    (. "$file" && echo "${PRETTY_NAME:-an unknown system}") 2>/dev/null || echo "an unknown system"
}

# Whether another process holds one of apt's or dpkg's locks. They are fcntl
# locks, which /proc/locks lists by the file's device and inode.
package_manager_busy() {
    local file keys=""
    for file in "${PACKAGE_LOCKS[@]}"; do
        [ -e "$file" ] && keys+="$(stat -c '%Hd %Ld %i' "$file" | awk '{ printf "%02x:%02x:%s ", $1, $2, $3 }')"
    done
    [ -n "$keys" ] && awk -v keys="$keys" '
        BEGIN { split(keys, each, " "); for (i in each) held[each[i]] = 1 }
        $(NF - 2) in held { found = 1 }
        END { exit !found }' /proc/locks 2>/dev/null
}
said_waiting=no
say_waiting() {
    [ "$said_waiting" = yes ] || echo "waiting for another package manager to finish…"
    said_waiting=yes
}
# Runs apt-get as root once no other package manager holds the lock, for at
# most LOCK_WAIT_SECONDS; apt waits as long for one that takes it meanwhile,
# and its own line about that, repeated every second, becomes ours, said once.
apt_get() {
    local waited=0
    if package_manager_busy; then
        say_waiting
        while package_manager_busy && [ $waited -lt $LOCK_WAIT_SECONDS ]; do
            sleep 1
            waited=$((waited + 1))
        done
    fi
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get -q -o DPkg::Lock::Timeout=$LOCK_WAIT_SECONDS "$@" |
        awk -v said="$said_waiting" '
            /^Waiting for cache lock/ { if (said == "no") print "waiting for another package manager to finish…"; said = "yes"; fflush(); next }
            { print; fflush() }'
}

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q '^install ok installed$'
}
# sudo drops DEBIAN_FRONTEND from the environment, so it goes on the command line.
updated=no
update() {
    need_root "$1"
    apt_get update
    updated=yes
}
# libFuzzer comes only in a package named after clang's major version
# (libfuzzer-14-dev, libfuzzer-19-dev): the one that the release's clang
# package depends on, as installed or else as the archive offers it.
clang_major() {
    local depends
    if installed clang; then
        depends=$(dpkg-query -W -f='${Depends}' clang)
    else
        depends=$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: //p' | paste -sd,)
    fi
    grep -oE '(^|[ ,])clang-[0-9]+' <<<"$depends" | grep -oE '[0-9]+' | head -n 1 || true
}
if [ "$mode" = test ]; then
    major=$(clang_major)
    if [ -z "$major" ] && supported_release; then
        update "The package lists do not name clang"
        major=$(clang_major)
        [ -n "$major" ] || { echo "The archive has no clang package" >&2; exit 1; }
    fi
    wanted+=("libfuzzer-${major:-N}-dev")
fi

# One dpkg-query for the whole list: it names each package it knows, installed or not.
present=$(dpkg-query -W -f='${Package} ${Status}\n' "${wanted[@]}" 2>/dev/null |
          sed -n 's/ install ok installed$//p' || true)
missing=()
for package in "${wanted[@]}"; do
    grep -qxF "$package" <<<"$present" || missing+=("$package")
done
# `locale -a` spells en_US.UTF-8 as en_US.utf8.
available="$(locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | sed 's/\.utf-8$/.utf8/')"
absent=()
for name in "${locales[@]}"; do
    normal="$(tr '[:upper:]' '[:lower:]' <<<"$name" | sed 's/\.utf-8$/.utf8/')"
    grep -qxF "$normal" <<<"$available" || absent+=("$name")
done

if [ $((${#missing[@]} + ${#absent[@]})) -gt 0 ] && ! supported_release; then
    echo "This script installs packages on $SUPPORTED_RELEASES; this system is $(this_system)." >&2
    [ ${#missing[@]} -eq 0 ] ||
        echo "Install these packages, or what this system calls them: ${missing[*]}" >&2
    [ ${#absent[@]} -eq 0 ] || echo "Generate these locales: ${absent[*]}" >&2
    [ "$mode" = run ] || [ -n "$major" ] || echo "(N: the major version of the system's clang)" >&2
    exit 1
fi

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    [ "$updated" = yes ] || update "Missing packages (${missing[*]})"
    apt_get install -y --no-install-recommends "${missing[@]}"
fi
[ ${#absent[@]} -eq 0 ] && exit 0

echo "Generating locales: ${absent[*]}"
need_root "Missing locales (${absent[*]})"
for name in "${absent[@]}"; do
    if grep -qE "^# *${name//./\\.} UTF-8\$" /etc/locale.gen; then
        "${as_root[@]}" sed -i -E "s/^# *(${name//./\\.} UTF-8)\$/\\1/" /etc/locale.gen
    elif ! grep -qE "^${name//./\\.} UTF-8\$" /etc/locale.gen; then
        echo "$name UTF-8" | "${as_root[@]}" tee -a /etc/locale.gen >/dev/null
    fi
done
"${as_root[@]}" locale-gen >/dev/null
