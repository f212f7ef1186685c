#!/usr/bin/env bash
# Installs the Debian packages that are missing for `run` (build and start the
# calculator) or `test` (build and run every test), and for `test` generates the
# locales the tests switch to. Quick and silent when everything is there already.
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
               # compositor, and X tools to look at the window and ask it to change
               openbox xfwm4 weston wmctrl x11-utils xdotool
               # the Windows installer's compiler, and unzip to read the portable zip
               nsis unzip
               # identify and compare, to read the Windows icon beside its drawing
               imagemagick)
# The tests read and write numbers under each of these as the process locale.
TEST_LOCALES=(en_US.UTF-8 de_DE.UTF-8 fr_FR.UTF-8 ja_JP.UTF-8)

case "${1:-test}" in
    run) wanted=("${RUN_PACKAGES[@]}"); locales=() ;;
    test) wanted=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}"); locales=("${TEST_LOCALES[@]}") ;;
    *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

as_root=()
need_root() {
    if [ "$(id -u)" -ne 0 ] && [ ${#as_root[@]} -eq 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "$1 and no sudo: run this as root." >&2
            exit 1
        fi
        as_root=(sudo)
    fi
}

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q '^install ok installed$'
}
# sudo drops DEBIAN_FRONTEND from the environment, so it goes on the command line.
updated=no
update() {
    need_root "$1"
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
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
if [ "${1:-test}" = test ]; then
    major=$(clang_major)
    if [ -z "$major" ]; then
        update "The package lists do not name clang"
        major=$(clang_major)
        [ -n "$major" ] || { echo "The archive has no clang package" >&2; exit 1; }
    fi
    wanted+=("libfuzzer-$major-dev")
fi

# One dpkg-query for the whole list: it names each package it knows, installed or not.
present=$(dpkg-query -W -f='${Package} ${Status}\n' "${wanted[@]}" 2>/dev/null |
          sed -n 's/ install ok installed$//p' || true)
missing=()
for package in "${wanted[@]}"; do
    grep -qxF "$package" <<<"$present" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    [ "$updated" = yes ] || update "Missing packages (${missing[*]})"
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
        "${missing[@]}"
fi

# `locale -a` spells en_US.UTF-8 as en_US.utf8.
available="$(locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | sed 's/\.utf-8$/.utf8/')"
absent=()
for name in "${locales[@]}"; do
    normal="$(tr '[:upper:]' '[:lower:]' <<<"$name" | sed 's/\.utf-8$/.utf8/')"
    grep -qxF "$normal" <<<"$available" || absent+=("$name")
done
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
