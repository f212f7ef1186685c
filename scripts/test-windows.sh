#!/usr/bin/env bash
# Builds the Windows program and the tests as Windows programs with MinGW-w64
# (in build-mingw) and runs them under Wine: the engine and launch tests in a
# Wine prefix kept there, and the Win32 window's tests (ctest label win32),
# which drive plomvar.exe on a private Xvfb server in a Wine prefix made afresh
# for the run. Needs what `scripts/install-deps.sh test` installs; test.sh calls it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

build=build-mingw
programs=(engine_tests launch_tests form_tests)
window_targets=(plomvar win32_window_tests)

# The toolchain is read once, when the build directory is made.
toolchain=()
[ -f "$build/CMakeCache.txt" ] || toolchain=(--toolchain cmake/mingw-w64-x86_64.cmake)
cmake -S . -B "$build" -G Ninja "${toolchain[@]}" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOMVAR_WERROR=ON -DPLOMVAR_TESTS=ON \
    -DPLOMVAR_WINDOW=ON -DPLOMVAR_BENCH=OFF
cmake --build "$build" --target "${programs[@]}" "${window_targets[@]}"

# A Wine prefix of the build's own for the engine's tests, made once (about
# 20 seconds and 700 MB) and kept; Wine brings it up to date itself when Wine
# is upgraded.
export WINEPREFIX="$PWD/$build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -e "$WINEPREFIX/.made" ]; then
    echo "Making a Wine prefix in $WINEPREFIX"
    scripts/wine-prefix.sh "$WINEPREFIX"
fi
unset DISPLAY WAYLAND_DISPLAY

# One Wine server for all the programs, so that each does not start its own;
# stopped when done.
wineserver --persistent
trap 'wineserver --kill' EXIT

# Each program prints the failures in full, then a count of the tests that
# passed, failed or were skipped.
failed=()
for program in "${programs[@]}"; do
    echo "Under Wine: $program.exe"
    wine "$build/tests/$program.exe" --gtest_brief=1 --gtest_color=no || failed+=("$program")
done
# The window's tests: each ctest run makes their Wine prefix afresh (about
# 20 s), then runs them at 96 and at 144 dpi, each on a private Xvfb server.
echo "Under Wine: the Win32 window's tests (ctest -L win32)"
ctest --test-dir "$build" -L win32 --output-on-failure || failed+=("the Win32 window's tests")

if [ ${#failed[@]} -ne 0 ]; then
    echo "Failed under Wine: ${failed[*]}" >&2
    exit 1
fi
