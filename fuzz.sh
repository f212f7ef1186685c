#!/usr/bin/env bash
# Fuzzes the engine and the launch sequence: builds the libFuzzer target
# (fuzz/steps_fuzz.cpp, with clang, AddressSanitizer and UBSan) in build-fuzz
# and runs it for the given number of seconds (default 60) on the given number
# of cores (default one).
#
#   ./fuzz.sh [seconds] [corpus-dir] [cores]
#
# On more than one core libFuzzer's fork mode runs one fuzzing process a core,
# merging what each finds into corpus-dir; its lines "#N: cov: C ft: F" count
# the executions of all of them together. Their working files go to
# build-fuzz/tmp (libFuzzer puts them where TMPDIR says), so that a run writes
# nothing outside the build tree, even when it is killed.
#
# New inputs go to corpus-dir (default build-fuzz/corpus, kept from run to
# run); the committed seeds in fuzz/corpus are read as well. A violated check
# or a sanitizer report stops the run, leaves the input that caused it in
# build-fuzz/findings/ and makes this script fail; replay it with
#   build-fuzz/fuzz/plomvar_fuzz build-fuzz/findings/<file>
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

seconds="${1:-60}"
corpus="${2:-build-fuzz/corpus}"
cores="${3:-1}"
parallel=()
[ "$cores" -gt 1 ] && parallel=(-fork="$cores")

scripts/install-deps.sh test
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOMVAR_FUZZ=ON -DPLOMVAR_SANITIZE=ON \
    -DPLOMVAR_WINDOW=OFF -DPLOMVAR_TESTS=OFF -DPLOMVAR_BENCH=OFF >/dev/null
nice -n 19 cmake --build build-fuzz --target plomvar_fuzz
mkdir -p "$corpus" build-fuzz/findings build-fuzz/tmp
# A display may grow by 64 characters per input byte; 2 KiB inputs keep each
# run short enough for many runs a second while still reaching displays of
# tens of thousands of characters.
TMPDIR="$PWD/build-fuzz/tmp" exec build-fuzz/fuzz/plomvar_fuzz \
    -max_total_time="$seconds" -max_len=2048 -timeout=30 -artifact_prefix=build-fuzz/findings/ \
    -print_final_stats=1 "${parallel[@]}" "$corpus" fuzz/corpus
