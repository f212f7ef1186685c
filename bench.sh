#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in build-bench (Release) and
# runs each of them, printing its figures; a run without arguments also writes
# them all to bench/FIGURES.md, which docs/performance.md links to. Arguments go to the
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
# Programs that run the Windows program (built with MinGW-w64 in
# build-bench-win, Release) under Wine, on an X server as above, in a Wine
# prefix kept in build-bench-win:
WINE_BENCHMARKS=(bench/wine_startup)

scripts/install-deps.sh test
window=OFF
[ ${#WINDOW_BENCHMARKS[@]} -gt 0 ] && window=ON
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLOMVAR_BENCH=ON \
    -DPLOMVAR_TESTS=OFF -DPLOMVAR_WINDOW="$window" >/dev/null
targets=()
for program in "${BENCHMARKS[@]}" "${WINDOW_BENCHMARKS[@]}" "${WINE_BENCHMARKS[@]}"; do
    targets+=("$(basename "$program")")
done
nice -n 19 cmake --build build-bench --target "${targets[@]}"

if [ ${#WINE_BENCHMARKS[@]} -gt 0 ]; then
    toolchain=()
    [ -f build-bench-win/CMakeCache.txt ] || toolchain=(--toolchain cmake/mingw-w64-x86_64.cmake)
    cmake -S . -B build-bench-win -G Ninja "${toolchain[@]}" -DCMAKE_BUILD_TYPE=Release \
        -DPLOMVAR_TESTS=OFF -DPLOMVAR_BENCH=ON >/dev/null
    nice -n 19 cmake --build build-bench-win --target plomvar minimal_window_win32
    [ -e build-bench-win/wine-prefix/.made ] || scripts/wine-prefix.sh build-bench-win/wine-prefix
fi
windows_programs=(build-bench-win/bin/plomvar.exe
                  build-bench-win/bench/win32/minimal_window_win32.exe)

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
    for program in "${WINE_BENCHMARKS[@]}"; do
        printf '\n== %s\n\n' "$program"
        # One Wine session for all the launches, started before them.
        WINEPREFIX="$PWD/build-bench-win/wine-prefix" WINEDEBUG=-all \
            WINEDLLOVERRIDES="mscoree,mshtml=" scripts/with-display.sh bash -c \
            'wineserver --persistent; trap "wineserver --kill" EXIT; "$@"' wine-bench \
            "build-bench/$program" "${windows_programs[@]}"
    done
}

if [ $# -gt 0 ]; then
    run_all "$@"
    exit 0
fi
figures=bench/FIGURES.md
# The records made by other means, at the end of the file, are kept as they
# are: the desktops' placement and closing (measured by the desktop checks), the
# random user's runs and the fuzzing campaigns (scripts/record-fuzzing.sh).
campaigns=$(sed -n '/^## \(The desktops\|Random user runs\|Fuzzing campaigns\)/,$p' "$figures" 2>/dev/null || true)
{
    echo "# Benchmark figures"
    echo
    echo "Written by \`./bench.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'): $(nproc) processors" \
        "($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'))," \
        "$(. /etc/os-release && echo "$PRETTY_NAME"), $(g++ --version | head -n1)."
    echo "Load average (1, 5, 15 min) at the start: $(cut -d' ' -f1-3 /proc/loadavg); the machine" \
        "may be shared, so only ratios of programs measured in turns compare."
    echo "What each figure means: docs/performance.md."
    echo
    echo '```'
    run_all
    echo '```'
    echo
    echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)."
    [ -z "$campaigns" ] || printf '\n%s\n' "$campaigns"
} | tee "$figures.new"
mv "$figures.new" "$figures"
