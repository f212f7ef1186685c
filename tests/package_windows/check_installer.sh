#!/usr/bin/env bash
# The Windows installer under Wine, as a Windows user meets it, in a fresh
# Wine prefix on a private X server: an older version installed first, this
# one silently over it, the files, the Start menu shortcut and the uninstall
# entry checked, the program started from the shortcut until its window shows,
# uninstalled silently as Windows does it, and again interactively as
# Settings does it, after which nothing of the program may be left.
# The Japanese that is expected is the catalogue's.
#   check_installer.sh <cpack> <build dir> <work dir> <version> <po/ja.po>
set -euo pipefail
cpack=$1 build=$2 work=$3 version=$4 catalogue=$5
# japanese TEXT: the catalogue's translation of an English text.
source "$(dirname "${BASH_SOURCE[0]}")/../catalogue.sh"
wine_wait="$(cd "$(dirname "$0")/../.." && pwd)/scripts/wineserver-wait.sh"

if [ -z "${PLOMVAR_PRIVATE_X:-}" ]; then
    rm -rf "$work"
    mkdir -p "$work/tmp"
    # xvfb-run keeps its authority file in TMPDIR: the work folder too.
    export TMPDIR="$work/tmp" PLOMVAR_PRIVATE_X=1
    exec xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -nolisten tcp -noreset" \
        bash "$0" "$@"
fi

# Wine keeps to the work folder: its prefix, and a home of its own. No Mono or
# Gecko (Wine would offer to install them), and no menu entries on the host's
# desktop for the shortcut the installer makes. TMPDIR was for xvfb-run alone:
# Wine 10 aborts ("free(): invalid pointer") whenever it is set.
export WINEPREFIX="$work/prefix" HOME="$work/home" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset WAYLAND_DISPLAY XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME TMPDIR LANGUAGE
# An English Windows, whose installer speaks English; a Japanese one below.
export LC_ALL=C.UTF-8
mkdir -p "$HOME"
trap 'wineserver --kill >/dev/null 2>&1 || true' EXIT

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
die() { echo "FAIL: $*" >&2; exit 1; }

# This version's installer, and an older one to upgrade from.
run_cpack() { # <folder> <cpack options...>
    "$cpack" --config "$build/CPackConfig.cmake" -G NSIS -B "$1" "${@:2}" >"$1.log" 2>&1 ||
        { cat "$1.log" >&2; die "cpack could not make the installer in $1"; }
}
run_cpack "$work/older" -D CPACK_PACKAGE_VERSION=0.99 -D CPACK_PACKAGE_FILE_NAME=plomvar-0.99-win64
run_cpack "$work/new"
older="$work/older/plomvar-0.99-win64.exe"
installer="$work/new/plomvar-$version-win64.exe"
staged="$work/new/_CPack_Packages/win64/NSIS/plomvar-$version-win64"
[ -f "$installer" ] || die "cpack made no plomvar-$version-win64.exe"

# Wine's status is no guide when it makes a prefix without its 32-bit half
# (not needed here); the registry tells whether it made one.
wineboot --init >"$work/wineboot.log" 2>&1 || true
"$wine_wait"
[ -s "$WINEPREFIX/system.reg" ] || { cat "$work/wineboot.log" >&2; die "Wine made no prefix"; }

folder="$WINEPREFIX/drive_c/Program Files/Plomvar"
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Plomvar.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Plomvar'

# Wine writes a precompiled copy of a driver's .inf (windows/inf/*.pnf) when it
# sets up a device, which it may finish in any later session of the prefix;
# the installer writes nothing there, so those are left out of the listing.
prefix_files() {
    (cd "$WINEPREFIX" &&
        find . \( -path ./dosdevices -o -path './drive_c/windows/inf/*.pnf' \) -prune -o -print | sort)
}
prefix_files >"$work/files-before"

# reg query prints "    Name    REG_SZ    Value" lines.
value() { # <name>
    wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' |
        sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}
expect_value() { # <name> <value>
    local actual
    actual=$(value "$1")
    [ "$actual" = "$2" ] || fail "uninstall entry $1 is \"$actual\", expected \"$2\""
}

# The shortcut's description, which the Start menu shows as its tooltip, is
# kept in the shortcut as UTF-16LE.
shortcut_says() { # <description>
    local bytes
    bytes=$(printf %s "$1" | iconv -f UTF-8 -t UTF-16LE | od -An -tx1 | tr -s ' \n' ' ' |
                sed 's/ \([0-9a-f][0-9a-f]\)/\\x\1/g' | tr -d ' ')
    LC_ALL=C grep -qaP "$bytes" "$shortcut" 2>/dev/null ||
        fail "the Start menu shortcut is not described as \"$1\""
}

install() { # <installer>
    wine "$1" /S || fail "$(basename "$1") /S ended with status $?"
    "$wine_wait"
}

check_installed() {
    local listing
    listing=$(cd "$folder" 2>/dev/null && ls | tr '\n' ' ')
    [ "$listing" = "LICENSE.txt README.ja.txt README.txt plomvar.exe uninstall.exe " ] ||
        fail "C:\\Program Files\\Plomvar holds \"$listing\", expected LICENSE.txt README.ja.txt README.txt plomvar.exe uninstall.exe"
    for file in plomvar.exe LICENSE.txt README.txt README.ja.txt; do
        cmp -s "$folder/$file" "$staged/$file" || fail "the installed $file is not the packaged one"
    done
    [ -f "$shortcut" ] || fail "no Start menu shortcut Plomvar.lnk for all users"
    shortcut_says "Add, subtract, multiply and divide from left to right"
    expect_value DisplayName "Plomvar"
    expect_value DisplayVersion "$version"
    expect_value Publisher "The Plomvar developers"
    expect_value DisplayIcon 'C:\Program Files\Plomvar\plomvar.exe,0'
    expect_value InstallLocation 'C:\Program Files\Plomvar'
    expect_value UninstallString '"C:\Program Files\Plomvar\uninstall.exe" _?=C:\Program Files\Plomvar'
    # The size in KiB, as Windows shows it: that of the folder, within rounding.
    local size kib
    size=$(value EstimatedSize)
    kib=$((($(find "$folder" -type f -printf '%s+')0) / 1024))
    [[ $size == 0x* ]] && [ $((size)) -ge $((kib - 4)) ] && [ $((size)) -le $((kib + 4)) ] ||
        fail "uninstall entry EstimatedSize is \"$size\", expected about $kib (KiB)"
}

check_window() {
    # Started as a user starts it: from the shortcut.
    # (start returns once the program is started; a shortcut that leads
    # elsewhere can leave it waiting on an error box.)
    timeout 60 wine start /unix "$shortcut" || fail "the Start menu shortcut does not start a program"
    local window
    if window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Plomvar$' 2>/dev/null | head -n 1) &&
        [ -n "$window" ]; then
        xprop -id "$window" WM_CLASS | grep -q '"plomvar.exe"' ||
            fail "the window named Plomvar is not plomvar.exe's: $(xprop -id "$window" WM_CLASS)"
        echo "The installed program shows its window (X window $window)"
    else
        fail "the installed program shows no window named Plomvar within 60 seconds"
    fi
    # Closed as its close box would (WM_CLOSE), so that it can be uninstalled;
    # whatever the shortcut started that does not end so is ended.
    wine taskkill /im plomvar.exe >/dev/null 2>&1 || true
    if ! timeout 60 wineserver --wait; then
        fail "the program started from the shortcut did not end within 60 seconds of WM_CLOSE"
        wineserver --kill
    fi
}

# Nothing of the program is left: no file or folder that was not in the fresh
# prefix, and no registry key or value naming it.
check_nothing_left() { # <when>
    [ ! -e "$folder" ] || fail "$1: C:\\Program Files\\Plomvar is still there: $(ls "$folder" | tr '\n' ' ')"
    [ ! -e "$shortcut" ] || fail "$1: the Start menu shortcut is still there"
    wine reg query "$key" >/dev/null 2>&1 && fail "$1: the uninstall entry is still there"
    # The query's Wine server writes the registry out as it ends, through a
    # temporary file beside it: the prefix is read once it has.
    "$wine_wait"
    local left
    left=$(prefix_files | comm -13 "$work/files-before" -)
    [ -z "$left" ] || fail "$1: files left that the fresh prefix did not have: $left"
    if grep -il plomvar "$WINEPREFIX"/*.reg >/dev/null; then
        fail "$1: the registry still names Plomvar: $(grep -ih plomvar "$WINEPREFIX"/*.reg | head -n 5)"
    fi
}

restart() {
    wineboot --restart >/dev/null 2>&1 || true
    "$wine_wait"
}

echo "Installing 0.99, then $version over it"
install "$older"
[ "$(value DisplayVersion)" = "0.99" ] || fail "the older installer registered version \"$(value DisplayVersion)\""
install "$installer"
check_installed
# Nothing the upgrade did waits for a restart to undo it.
restart
check_installed
check_window

# The command Windows runs to uninstall silently, as it stands in the entry:
# in place (_?=, which takes the rest of the line unquoted, spaces and all),
# so that it waits. A batch file hands it over as written.
quiet=$(value QuietUninstallString)
expect_value QuietUninstallString '"C:\Program Files\Plomvar\uninstall.exe" /S _?=C:\Program Files\Plomvar'
echo "Uninstalling: $quiet"
printf '%s\r\n' "$quiet" >"$work/uninstall.bat"
wine cmd /c "$(winepath -w "$work/uninstall.bat")" >/dev/null || fail "$quiet ended with status $?"
# The uninstaller's own file goes a moment after it ends, by a command of
# Wine's that the wait includes.
"$wine_wait"
check_nothing_left "after the uninstall"
restart
check_nothing_left "after the uninstall and a restart"

# As Settings > Apps runs it: the entry's UninstallString without /S, its
# pages clicked through with the keyboard, and its last page ("Completed")
# left open longer than the uninstaller took to end its work before Close
# is pressed. (Wine lets a running program's file be deleted, which Windows
# does not: this shows that the interactive path leaves nothing here, not
# that the delete waits for the uninstaller to end.)
install "$installer"
check_installed
interactive=$(value UninstallString)
echo "Uninstalling as Settings does: $interactive"
printf '%s\r\n' "$interactive" >"$work/uninstall-interactive.bat"
wine cmd /c "$(winepath -w "$work/uninstall-interactive.bat")" >/dev/null 2>&1 &
uninstalling=$!
press_in_uninstaller() { # <key>
    local window
    window=$(timeout 60 xdotool search --sync --onlyvisible --name 'Plomvar Uninstall' | head -n 1) ||
        return 1
    timeout 60 xdotool windowfocus --sync "$window" key "$1"
}
# The confirmation page: Return presses "Uninstall".
press_in_uninstaller Return || fail "the uninstaller showed no window, or took no focus, within 60 seconds"
# Its work is done when the uninstall entry is gone; it then waits on "Completed".
for _ in $(seq 600); do
    wine reg query "$key" >/dev/null 2>&1 || break
    sleep 0.1
done
wine reg query "$key" >/dev/null 2>&1 && fail "the uninstaller left its entry for 60 s after Uninstall was pressed"
sleep 5  # the user reads "Completed": longer than the old command's 2 s
press_in_uninstaller Return || fail "the uninstaller's last page was gone before Close was pressed"
timeout 60 tail --pid=$uninstalling -f /dev/null || fail "the uninstaller did not end after Close"
"$wine_wait"
check_nothing_left "after the interactive uninstall"

# On a Japanese Windows the installer speaks Japanese, and so does the
# shortcut's description; the program and its files are the same, and its
# uninstaller leaves nothing behind there too.
echo "Installing on a Japanese Windows"
LC_ALL=ja_JP.UTF-8 install "$installer"
check_installed_in_japanese() {
    local listing
    listing=$(cd "$folder" 2>/dev/null && ls | tr '\n' ' ')
    [ "$listing" = "LICENSE.txt README.ja.txt README.txt plomvar.exe uninstall.exe " ] ||
        fail "on a Japanese Windows C:\\Program Files\\Plomvar holds \"$listing\""
    shortcut_says "$(japanese "$(sed -n 's/^SHORTCUT_DESCRIPTION //p' "$(dirname "${BASH_SOURCE[0]}")/../../cmake/nsis/texts.txt")")"
}
check_installed_in_japanese
LC_ALL=ja_JP.UTF-8 wine cmd /c "$(winepath -w "$work/uninstall.bat")" >/dev/null ||
    fail "$quiet ended with status $? on a Japanese Windows"
"$wine_wait"
check_nothing_left "after the uninstall on a Japanese Windows"

[ $failures -eq 0 ]
