#!/usr/bin/env bash
# Records a fuzzing campaign run by ./fuzz.sh in bench/FIGURES.md: its date,
# the commit it fuzzed, its cores and length, the executions, the coverage
# (libFuzzer's edges "cov" and features "ft"), the corpus and the findings,
# as a row of the table under "## Fuzzing campaigns" (which ./bench.sh keeps
# when it writes the benchmark figures above it). Give it what ./fuzz.sh
# printed, the commit the fuzz target was built from, the cores and the
# campaign's corpus folder.
#   scripts/record-fuzzing.sh LOG COMMIT CORES CORPUS
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

log=$1 commit=$2 cores=$3 corpus=$4
# The last status line: "#N: cov: C ft: F corp: K exec/s E ... time: Ts" in
# fork mode (the jobs' own lines, "#N NEW cov: ...", count one job alone),
# "#N DONE cov: C ft: F corp: K/..." on one core.
status=$(grep -E '^#[0-9]+: cov:' "$log" | tail -n 1 || true)
[ -n "$status" ] || status=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
[ -n "$status" ] || { echo "no libFuzzer status line in $log" >&2; exit 1; }
runs=$(sed -nE 's/^#([0-9]+).*/\1/p' <<<"$status")
# Fork mode's own "cov" counts something else than edges; the coverage is
# taken from one pass of the target over the corpus and the seeds, where
# libFuzzer counts edges, features and the inputs that keep them as on one core.
empty=$(mktemp -d build-fuzz/empty-corpus.XXXXXX)
trap 'rm -rf "$empty"' EXIT
coverage=$(build-fuzz/fuzz/plomvar_fuzz -runs=0 -max_len=2048 "$empty" "$corpus" fuzz/corpus 2>&1 |
    grep -E '^#[0-9]+[[:space:]]+INITED' | tail -n 1)
[ -n "$coverage" ] || { echo "the fuzz target did not run over $corpus" >&2; exit 1; }
field() { sed -nE "s/.*[ :]$1:? ([0-9]+).*/\1/p" <<<"$coverage"; }
seconds=$(grep -oE 'time: [0-9]+s' "$log" | tail -n 1 | grep -oE '[0-9]+' || true)
findings=$(grep -cE '^(==[0-9]+==ERROR|violated:|INFO: a crash was found|.*deadly signal)' "$log" || true)

figures=bench/FIGURES.md
if ! grep -q '^## Fuzzing campaigns' "$figures"; then
    cat >>"$figures" <<'TABLE'

## Fuzzing campaigns

Long runs of `./fuzz.sh` (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer),
recorded by `scripts/record-fuzzing.sh`: edges and features as libFuzzer counts them in one pass
over the campaign's corpus and the seeds at the end, the inputs among them that keep that coverage,
the findings (each mended with an input of its own in `fuzz/corpus/`).

| date (UTC) | commit | cores | seconds | executions | edges | features | corpus | findings |
|---|---|---|---|---|---|---|---|---|
TABLE
fi
printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' "$(date -u '+%Y-%m-%d %H:%M')" \
    "${commit:0:12}" "$cores" "${seconds:-?}" "$runs" "$(field cov)" "$(field ft)" "$(field corp)" \
    "$findings" >>"$figures"
tail -n 1 "$figures"
