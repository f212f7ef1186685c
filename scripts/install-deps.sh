#!/usr/bin/env bash
# Installs the Debian packages that are missing for `run` (build and start the
# calculator) or `test` (build and run every test). Quick and silent when
# everything is there already.
set -euo pipefail

# Build and run: compiler, build tools, Qt 6 Widgets, a font with Japanese glyphs.
RUN_PACKAGES=(g++ cmake ninja-build qt6-base-dev fonts-vlgothic)
# Tests and benchmarks on top: unit-test and benchmark libraries, an X server
# for the window tests.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth)

case "${1:-test}" in
    run) wanted=("${RUN_PACKAGES[@]}") ;;
    test) wanted=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
    *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "Missing packages (${missing[*]}) and no sudo: run this as root." >&2
        exit 1
    fi
    as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
