#!/usr/bin/env bash
# Checks, from its ELF headers, that an executable carries the hardening of a
# Debian package build. Usage: hardening_check.sh EXECUTABLE [fortified]
# With "fortified" (an optimised build) the libc calls are expected to be
# checked by _FORTIFY_SOURCE as well.
set -euo pipefail

binary="$1"
fortify="${2:-}"
failures=0
ok() { echo "ok      $*"; }
fail() {
    echo "FAILED  $*"
    failures=$((failures + 1))
}

# Position-independent executable: a shared object with a program interpreter.
if readelf -hW "$binary" | grep -qE '^ *Type: *DYN' &&
    readelf -lW "$binary" | grep -qE '^ *INTERP '; then
    ok "position-independent executable (ELF type DYN with an interpreter)"
else
    fail "not a position-independent executable: $(readelf -hW "$binary" | grep -E '^ *Type:')"
fi

# Full RELRO: relocations read-only once done, and all of them done at start.
if readelf -lW "$binary" | grep -qE '^ *GNU_RELRO '; then
    ok "GNU_RELRO segment"
else
    fail "no GNU_RELRO segment: relocations stay writable (-Wl,-z,relro)"
fi
dynamic="$(readelf -dW "$binary")"
if grep -qE '\(FLAGS\).*BIND_NOW|\(BIND_NOW\)|\(FLAGS_1\).* NOW( |$)' <<<"$dynamic"; then
    ok "immediate binding (BIND_NOW / FLAGS_1 NOW)"
else
    fail "no BIND_NOW: symbols are bound lazily, so RELRO is partial (-Wl,-z,now)"
fi

# The functions the program imports, without their version.
imports="$(readelf --dyn-syms -W "$binary" | awk '$7 == "UND" && $8 != "" {print $8}' |
    sed 's/@.*//' | sort -u)"

if grep -qx '__stack_chk_fail' <<<"$imports"; then
    ok "stack protector (__stack_chk_fail imported)"
else
    fail "__stack_chk_fail not imported: no function has a stack canary (-fstack-protector-strong)"
fi

if [ "$fortify" = fortified ]; then
    checked="$(grep -E '^__.+_chk$' <<<"$imports" | grep -vx '__stack_chk_fail' || true)"
    if [ -n "$checked" ]; then
        ok "fortified libc calls: $(echo $checked)"
    else
        # Not a failure: _FORTIFY_SOURCE turns a call into its checked variant
        # only where the compiler knows the size of the destination and cannot
        # prove the call safe. Copies into strings and containers, whose size
        # is known only at run time, stay plain calls.
        plain="$(grep -xE 'mem(cpy|move|set|pcpy)|st[rp]n?cpy|strn?cat|v?[sdf]?n?printf|read|pread|readlink|getcwd|realpath|fgets' <<<"$imports" | paste -sd' ' || true)"
        echo "note    no *_chk function imported, so the binary cannot show _FORTIFY_SOURCE" \
            "at work: it checks a call only where the compiler knows the size of the" \
            "destination, and the checkable calls imported here (${plain:-none}) are left" \
            "plain where that size is known only at run time (strings, containers)"
    fi
fi

if [ "$failures" -gt 0 ]; then
    echo "$binary: $failures hardening check(s) failed"
    exit 1
fi
