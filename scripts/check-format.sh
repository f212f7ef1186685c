#!/usr/bin/env bash
# Fails when a C++ file of the source tree is not as clang-format writes it
# (.clang-format). Every .cpp and .h below the top folder is checked, whether
# or not the tree is a git checkout; build trees (any folder that holds a
# CMakeCache.txt, wherever it was configured) and .git are left out.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

find . \( -name .git -o -exec test -e '{}/CMakeCache.txt' \; \) -prune \
    -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0 \
    | sort -z | xargs -0 --no-run-if-empty clang-format --dry-run -Werror
