#!/usr/bin/env bash
# A long run of the random user on both windows, for before a release: the
# Linux window built with AddressSanitizer and UndefinedBehaviorSanitizer (in
# build-asan) on a private X server, then the Windows program under Wine (in
# build-mingw), each for the given number of minutes (default 10). Each prints
# its seed; a fault is printed as a short line of actions, ready to be kept as
# a row of its driver's table (tests/qt/monkey_test.cpp,
# tests/win32/monkey_test.cpp).
#
#   ./monkey.sh [minutes]
#   PLOMVAR_MONKEY_SEED=N ./monkey.sh [minutes]    replays seed N on both
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

minutes="${1:-10}"
if ! [[ $minutes =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: ./monkey.sh [minutes], a whole number of minutes (default 10)" >&2
    exit 2
fi
export PLOMVAR_MONKEY_SECONDS=$((minutes * 60))

scripts/install-deps.sh test
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOMVAR_WERROR=ON \
    -DPLOMVAR_SANITIZE=ON -DPLOMVAR_TESTS=ON -DPLOMVAR_WINDOW=ON -DPLOMVAR_BENCH=OFF >/dev/null
cmake --build build-asan --target monkey_test
toolchain=()
[ -f build-mingw/CMakeCache.txt ] || toolchain=(--toolchain cmake/mingw-w64-x86_64.cmake)
cmake -S . -B build-mingw -G Ninja "${toolchain[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPLOMVAR_WERROR=ON -DPLOMVAR_TESTS=ON -DPLOMVAR_WINDOW=ON -DPLOMVAR_BENCH=OFF >/dev/null
cmake --build build-mingw --target plomvar win32_monkey_tests in_process_hook

failed=()
echo "The Linux window for $minutes min, under the sanitizers"
QT_QPA_PLATFORM=xcb LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
    scripts/with-display.sh build-asan/tests/qt/monkey_test || failed+=("the Linux window")

echo "The Windows program for $minutes min, under Wine"
prefix=build-mingw/monkey-wine-prefix
scripts/wine-prefix.sh "$prefix"
LC_ALL=C.UTF-8 tests/win32/under-wine.sh "$prefix" 96 build-mingw/tests/win32/win32_monkey_tests.exe \
    build-mingw/bin/plomvar.exe --gtest_color=no || failed+=("the Windows program")

if [ ${#failed[@]} -ne 0 ]; then
    echo "The random user found faults in: ${failed[*]}" >&2
    exit 1
fi
echo "The random user found no fault in $minutes min on each window"
