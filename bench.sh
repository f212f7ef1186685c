#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in build-bench (Release) and
# runs each of them, printing its figures; a run without arguments also writes
# them all to bench/FIGURES.md, which the README links to. Arguments go to the
# Google Benchmark programs, e.g.
#   ./bench.sh --benchmark_filter=Flight --benchmark_repetitions=5
# and so do its BENCHMARK_* variables (three repetitions unless told).
# The benchmarks are no tests: whatever their figures, this does not fail.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

# Benchmark programs, as paths below build-bench; each is built as the CMake
# target of the same name and they run in this order. Append new ones here.
# Google Benchmark programs of the plain libraries:
BENCHMARKS=(bench/engine_bench)
# Programs that drive the real window (built only when listed; they run on an
# X server, a private Xvfb one unless PLOMVAR_TEST_DISPLAY=desktop):
WINDOW_BENCHMARKS=(bench/qt/window_flight_cpu bench/qt/window_key_cost
                   bench/qt/window_launch_timing bench/qt/window_startup)

scripts/install-deps.sh test
window=OFF
[ ${#WINDOW_BENCHMARKS[@]} -gt 0 ] && window=ON
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLOMVAR_BENCH=ON \
    -DPLOMVAR_TESTS=OFF -DPLOMVAR_WINDOW="$window" >/dev/null
targets=()
for program in "${BENCHMARKS[@]}" "${WINDOW_BENCHMARKS[@]}"; do
    targets+=("$(basename "$program")")
done
nice -n 19 cmake --build build-bench --target "${targets[@]}"

export BENCHMARK_REPETITIONS="${BENCHMARK_REPETITIONS:-3}"
export BENCHMARK_DISPLAY_AGGREGATES_ONLY="${BENCHMARK_DISPLAY_AGGREGATES_ONLY:-true}"

run_all() {
    for program in "${BENCHMARKS[@]}"; do
        printf '\n== %s\n\n' "$program"
        "build-bench/$program" "$@"
    done
    for program in "${WINDOW_BENCHMARKS[@]}"; do
        printf '\n== %s\n\n' "$program"
        scripts/with-display.sh "build-bench/$program"
    done
}

if [ $# -gt 0 ]; then
    run_all "$@"
    exit 0
fi
figures=bench/FIGURES.md
{
    echo "# Benchmark figures"
    echo
    echo "Written by \`./bench.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'): $(nproc) processors" \
        "($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'))," \
        "$(. /etc/os-release && echo "$PRETTY_NAME"), $(g++ --version | head -n1)."
    echo "What each figure means: README.md, Performance."
    echo
    echo '```'
    run_all
    echo '```'
} | tee "$figures.new"
mv "$figures.new" "$figures"
