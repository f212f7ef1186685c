#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the format
# of the sources, the main build's tests, the tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer (the window's included), and
# a short fuzzing run. `ctest --test-dir build -L unit` runs the fast part alone.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

scripts/install-deps.sh test
jobs="$(nproc)"

# Every C++ file of the source tree as clang-format (.clang-format) writes it.
scripts/check-format.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOMVAR_WERROR=ON -DPLOMVAR_TESTS=ON -DPLOMVAR_BENCH=ON
cmake --build build
# The fresh-machine check's safety test (label root) needs root and takes a
# minute: run by hand, `sudo ctest --test-dir build -L root`. The random user
# (label monkey) runs on the sanitizers' build below, where a fault it
# provokes is also caught in the act.
scripts/with-display.sh ctest --test-dir build --output-on-failure -j "$jobs" -LE "root|monkey"

# The tests again with the sanitizers, the window's included (and the random
# user on it for half a minute, with a new seed each run); any report fails
# the test, a leak included (tests/lsan.supp suppresses none today, and a
# leaking window built for the purpose checks that leaks are caught). The soak is left out, since the sanitizers' own bookkeeping
# grows the memory that it watches, and so are the checks of the installed
# program on real desktops and of the Debian package, which test the release
# build's program file rather than the code, nor the set-up scripts' tests
# and the README's links and pictures.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOMVAR_WERROR=ON \
    -DPLOMVAR_SANITIZE=ON -DPLOMVAR_TESTS=ON -DPLOMVAR_WINDOW=ON -DPLOMVAR_BENCH=OFF
cmake --build build-asan
scripts/with-display.sh ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE "soak|desktop|package|setup|root|docs"

# The engine and launch tests built as Windows programs and run under Wine.
scripts/test-windows.sh
# The Windows installer and zip, under Wine, and built twice to compare.
scripts/test-windows-package.sh

# About 20 seconds of fuzzing from the committed seeds (./fuzz.sh runs longer).
fuzz_log=build-fuzz/test-run.log
mkdir -p build-fuzz
fuzz_corpus="$(mktemp -d build-fuzz/test-corpus.XXXXXX)"
trap 'rm -rf "$fuzz_corpus"' EXIT
echo "Fuzzing for 20 seconds (output in $fuzz_log)"
if ./fuzz.sh 20 "$fuzz_corpus" >"$fuzz_log" 2>&1; then
    grep -E '^Done [0-9]+ runs' "$fuzz_log" || true
else
    tail -n 40 "$fuzz_log"
    echo "Fuzzing failed: a build error above, or a fault whose input is in build-fuzz/findings/" >&2
    exit 1
fi
