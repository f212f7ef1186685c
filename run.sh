#!/usr/bin/env bash
# Installs what is missing, builds the calculator and starts it. Without a
# display the program itself says so and exits with status 1.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

scripts/install-deps.sh run
cmake -S . -B build-app -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOMVAR_TESTS=OFF -DPLOMVAR_BENCH=OFF
cmake --build build-app --target plomvar
exec build-app/bin/plomvar "$@"
