#!/usr/bin/env bash
# Builds the Windows program with MinGW-w64 (in build-win-package), and runs
# the checks of its installer and zip (ctest label `package`): cpack makes
# them, Wine installs, starts and uninstalls the program in a fresh prefix on
# a private X server, and a second build in another place must give the same
# bytes. Needs what `scripts/install-deps.sh test` installs; test.sh calls it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

build=build-win-package
# The toolchain is read once, when the build directory is made.
toolchain=()
[ -f "$build/CMakeCache.txt" ] || toolchain=(--toolchain cmake/mingw-w64-x86_64.cmake)
cmake -S . -B "$build" -G Ninja "${toolchain[@]}" \
    -DCMAKE_BUILD_TYPE=Release -DPLOMVAR_WERROR=ON -DPLOMVAR_TESTS=ON -DPLOMVAR_BENCH=OFF
# The program and the files that go beside it in the installer and the zip.
cmake --build "$build" --target plomvar plomvar_translated_texts
ctest --test-dir "$build" --output-on-failure -L package
