#!/usr/bin/env bash
# Runs the built program as a user would from a terminal without any display,
# and checks that --help, --version and an unknown option answer at once with
# the statuses and texts of a command-line program, while Qt's own options
# still reach Qt, and that a start with no display says so in one line.
# Japanese is expected as the catalogue translates it, and found by gettext's
# rules: LANGUAGE, but not in the C locale, then LC_ALL, LC_MESSAGES, LANG.
#   check_program.sh PROGRAM VERSION JAPANESE.po
set -euo pipefail
program="$1" version="$2" catalogue="$3"

# No display of any kind: a window could not open even if it were tried. The
# program speaks English unless a language is chosen below.
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM LANGUAGE LC_MESSAGES
export LC_ALL=C.UTF-8
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Runs the program with the arguments; sets status, out and err. A program
# that waits for a display instead of answering is stopped by the guard.
run() {
    status=0
    # (bash's own notice of a program that aborted is left out.)
    { timeout 20 "${run_program:-$program}" "$@" >"$scratch/out" 2>"$scratch/err" || status=$?; } 2>/dev/null
    out="$(cat "$scratch/out")" err="$(cat "$scratch/err")"
}
# japanese TEXT: the catalogue's translation of an English text.
source "$(dirname "${BASH_SOURCE[0]}")/../catalogue.sh"

run --version
[ "$status" -eq 0 ] || fail "--version should exit with 0, not $status (stderr: $err)"
[ "$out" = "Plomvar $version" ] || fail "--version should print \"Plomvar $version\", not \"$out\""
[ -z "$err" ] || fail "--version should print nothing on stderr, but printed: $err"

run --help
[ "$status" -eq 0 ] || fail "--help should exit with 0, not $status (stderr: $err)"
[[ $out == "Usage: plomvar "* ]] || fail "--help should start with \"Usage: plomvar \", not: $out"
for option in --help --version; do
    [[ $out == *"$option"* ]] || fail "--help should list $option: $out"
done
[ -z "$err" ] || fail "--help should print nothing on stderr, but printed: $err"
english_help="$out"

run --bogus
[ "$status" -eq 2 ] || fail "an unknown option should exit with 2, not $status"
[[ $err == *"unknown option '--bogus'"* ]] || fail "an unknown option should be named on stderr, not: $err"
[ -z "$out" ] || fail "an unknown option should print nothing on stdout, but printed: $out"

# A Japanese user reads the usage and the refusal in Japanese, with the
# options as they are typed; the version is the same in every language.
japanese_help="$(japanese "$english_help"$'\n')"
[ -n "$japanese_help" ] || fail "$catalogue does not translate the usage"
japanese_refusal="$(japanese "unknown option '%s'")"
for user in "LC_ALL=ja_JP.UTF-8" "LC_ALL= LANG=ja_JP.UTF-8" "LC_ALL= LANG=ja_JP.UTF-8 LC_MESSAGES=ja_JP.UTF-8" \
            "LC_ALL=en_US.UTF-8 LANGUAGE=ja" "LC_ALL=en_US.UTF-8 LANGUAGE=de:ja"; do
    env $user "$program" --help >"$scratch/out" 2>&1 || true
    [ "$(cat "$scratch/out")" = "$japanese_help" ] ||
        fail "--help under $user should be the catalogue's Japanese, not: $(cat "$scratch/out")"
done
LC_ALL=ja_JP.UTF-8 run --bogus
[ "$status" -eq 2 ] && [[ $err == "plomvar: ${japanese_refusal/\%s/--bogus}"* ]] ||
    fail "an unknown option under ja_JP.UTF-8 should be named in Japanese, not: $err (status $status)"
LANGUAGE=ja run --version
[ "$out" = "Plomvar $version" ] || fail "--version under LANGUAGE=ja should print \"Plomvar $version\", not \"$out\""
# A script that sets LC_ALL=C to read a program's output gets English, and so
# does a user whose language has no catalogue, or whose locale the system has
# not generated (glibc then keeps the C locale, for every program). C.UTF-8 is
# left out: Debian 13's glibc ignores LANGUAGE there too, Debian 12's does not.
for user in "LANGUAGE=ja LC_ALL=C" "LANGUAGE=ja LC_ALL=POSIX" "LC_ALL=de_DE.UTF-8" "LC_ALL=ja_XX.UTF-8"; do
    env $user "$program" --help >"$scratch/out" 2>&1 || true
    [ "$(cat "$scratch/out")" = "$english_help" ] || fail "--help under $user should be English, not: $(cat "$scratch/out")"
done
# A copy of the program whose catalogue is missing, then damaged, speaks English.
mkdir -p "$scratch/copy/bin" "$scratch/copy/share/locale/ja/LC_MESSAGES"
cp "$program" "$scratch/copy/bin/plomvar"
for catalogue_file in missing damaged; do
    [ $catalogue_file = missing ] || head -c 64 /dev/urandom >"$scratch/copy/share/locale/ja/LC_MESSAGES/plomvar.mo"
    LC_ALL=ja_JP.UTF-8 run_program="$scratch/copy/bin/plomvar" run --help
    [ "$status" -eq 0 ] && [ "$out" = "$english_help" ] ||
        fail "--help with the catalogue $catalogue_file should be English (status $status): $out $err"
done

# A Qt option and its value are passed over on the way to --version...
run -platform offscreen -style=fusion --version
[ "$status" -eq 0 ] && [ "$out" = "Plomvar $version" ] \
    || fail "Qt's options before --version should be accepted: status $status, stdout \"$out\", stderr: $err"
# ...and reach Qt: it is Qt that refuses a platform that does not exist.
run -platform no-such-platform
[ "$status" -ne 0 ] && [[ $err == *'"no-such-platform"'* ]] \
    || fail "-platform should reach Qt, which names the platform it cannot find: status $status, stderr: $err"

# What Qt says while it starts is passed on once the window stands, not kept
# back while the program runs: here its refusal of a style, from a window on
# Qt's offscreen platform, which needs no display. The guard ends the window
# even where this script is killed before it can.
QT_QPA_PLATFORM=offscreen timeout 20 "$program" -style no-such-style >"$scratch/out" 2>"$scratch/err" &
running=$!
for _ in $(seq 200); do
    grep -q "no-such-style" "$scratch/err" && break
    kill -0 "$running" 2>/dev/null || break
    sleep 0.05
done
kill -0 "$running" 2>/dev/null || fail "the program on the offscreen platform ended: $(cat "$scratch/err")"
kill "$running" && wait "$running" 2>/dev/null || true
grep -q "invalid style override 'no-such-style'" "$scratch/err" ||
    fail "Qt's word on a style it does not know should be printed while the window stands, not: $(cat "$scratch/err")"

# With no display to open the window on, one line says so, and the status is 1.
no_display() {
    local what="$1" expected="$2"
    [ "$status" -eq 1 ] || fail "$what should exit with 1, not $status (stderr: $err)"
    [ "$(wc -l <"$scratch/err")" -eq 1 ] && [[ $err == "plomvar: cannot open the window: "*"$expected"* ]] ||
        fail "$what should say in one line \"plomvar: cannot open the window: ...$expected...\", not: $err"
}
run
no_display "no display at all" "(neither DISPLAY nor WAYLAND_DISPLAY is set)"
# A display that nobody serves: a number beyond any server's, on a folder of
# sockets that does not exist.
DISPLAY=unix:"$scratch"/no-such-socket:7 run
no_display "a display that does not answer" "display"
DISPLAY=unix:"$scratch"/no-such-socket:7 QT_QPA_PLATFORM=xcb run
no_display "xcb chosen with a display that does not answer" "display"
# And in Japanese for a Japanese user, with Qt's own reason as Qt gives it.
LC_ALL=ja_JP.UTF-8 run
japanese_no_display="$(japanese "cannot open the window: %s (neither DISPLAY nor WAYLAND_DISPLAY is set)")"
[ -n "$japanese_no_display" ] && [ "$status" -eq 1 ] && [ "$(wc -l <"$scratch/err")" -eq 1 ] &&
    [[ $err == "plomvar: ${japanese_no_display%%\%s*}"*"${japanese_no_display#*\%s}" ]] ||
    fail "no display under ja_JP.UTF-8 should be said in one Japanese line, not: $err (status $status)"

[ $failures -eq 0 ] && echo "--version, --help, --bogus, Qt's -platform and no display answered as expected"
