#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the main
# build's tests, the plain libraries' tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a short fuzzing run.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

scripts/install-deps.sh test
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOMVAR_WERROR=ON -DPLOMVAR_TESTS=ON -DPLOMVAR_BENCH=ON
cmake --build build
scripts/with-display.sh ctest --test-dir build --output-on-failure -j 2

# The engine and launch tests with the sanitizers; any report fails the test.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOMVAR_WERROR=ON \
    -DPLOMVAR_SANITIZE=ON -DPLOMVAR_TESTS=ON -DPLOMVAR_WINDOW=OFF -DPLOMVAR_BENCH=OFF
cmake --build build-asan
ctest --test-dir build-asan --output-on-failure -j 2

# The engine and launch tests built as Windows programs and run under Wine.
scripts/test-windows.sh

# About 20 seconds of fuzzing from the committed seeds (./fuzz.sh runs longer).
fuzz_corpus="$(mktemp -d)"
trap 'rm -rf "$fuzz_corpus"' EXIT
fuzz_log=build-fuzz/test-run.log
mkdir -p build-fuzz
echo "Fuzzing for 20 seconds (output in $fuzz_log)"
if ./fuzz.sh 20 "$fuzz_corpus" >"$fuzz_log" 2>&1; then
    grep -E '^Done [0-9]+ runs' "$fuzz_log" || true
else
    tail -n 40 "$fuzz_log"
    echo "Fuzzing failed: a build error above, or a fault whose input is in build-fuzz/findings/" >&2
    exit 1
fi
