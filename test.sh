#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

scripts/install-deps.sh test
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOMVAR_WERROR=ON -DPLOMVAR_TESTS=ON -DPLOMVAR_BENCH=ON
cmake --build build
scripts/with-display.sh ctest --test-dir build --output-on-failure -j 2
