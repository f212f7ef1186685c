#!/usr/bin/env bash
# Runs a program that leaks in a window's key handler, with the sanitizer
# build's own leak settings, and succeeds only if LeakSanitizer reports that
# leak and fails the program: the proof that the sanitizer stage can catch a
# leak in the window's code, and that no suppression hides it.
#   expect_leak_report.sh PROGRAM
set -uo pipefail
program="$1"

output="$("$program" 2>&1)"
status=$?
fail() {
    echo "$output"
    echo "FAIL: $*" >&2
    exit 1
}
[ "$status" -ne 0 ] || fail "the leaking window ended with status 0: the sanitizer stage would not fail on a leak"
grep -q 'ERROR: LeakSanitizer: detected memory leaks' <<<"$output" \
    || fail "LeakSanitizer reported no leak (status $status)"
# The leak as allocated: from the key handler, the frame right after the allocation.
grep -A2 -E '^Direct leak of [0-9]+ byte\(s\) in [0-9]+ object\(s\) allocated from:' <<<"$output" \
    | grep -qE ' in (.*::)?keyPressEvent.* .*leaking_window\.cpp:[0-9]+' \
    || fail "LeakSanitizer did not report the leak made in the key handler (leaking_window.cpp)"
echo "LeakSanitizer reported the window's leak and failed the program (status $status)"
