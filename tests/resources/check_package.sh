#!/usr/bin/env bash
# Builds the Debian package from the build tree, as a user would, and checks it
# with lintian, Debian's own package checker: any error or warning fails. The
# informational tags are shown too, for whoever reads the log. Also checks
# the dependencies that dpkg-shlibdeps cannot find, since the program starts
# without them and only fails on the user's desktop.
#   check_package.sh <cpack> <build dir>
set -euo pipefail
cpack=$1 build=$2

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$scratch" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; exit 1; }
packages=("$scratch"/*.deb)
[ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || { echo "FAIL: cpack made no single .deb" >&2; exit 1; }
deb=${packages[0]}

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

echo "lintian on $(basename "$deb"), informational tags included:"
# lintian warns when run as root, which a test in a container often is.
lintian --fail-on error,warning --display-level '>=info' "$deb" 2> >(grep -v 'root privileges' >&2) ||
    fail "lintian finds errors or warnings in $(basename "$deb")"

depends=$(dpkg-deb --field "$deb" Depends)
# The Japanese texts need a font with their glyphs; without X, Qt needs its Wayland plugin.
for package in fonts-vlgothic qt6-wayland; do
    [[ ", $depends," == *", $package,"* ]] || fail "Depends does not name $package: $depends"
done
# Built for the release it is built on, whose libraries it depends on, the
# package says which one in its version; its changelog's latest entry is that
# very version.
version=$(dpkg-deb --field "$deb" Version)
read -r id version_id < <(. /etc/os-release && echo "${ID:-} ${VERSION_ID:-}")
if [ "$id" = debian ] && [ -n "$version_id" ]; then
    [[ $version == *"~deb$version_id" ]] || fail "version $version does not name Debian $version_id"
fi
entry=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/plomvar/changelog.Debian.gz |
        gzip -dc | head -n 1)
[[ $entry == "plomvar ($version) "* ]] || fail "the changelog's latest entry is not for $version: $entry"
# The program's catalogue of each language, where it looks for it.
contents=$(dpkg -c "$deb")
for language in $(grep -v '^#' "$(dirname "${BASH_SOURCE[0]}")/../../po/LINGUAS"); do
    [[ $contents == *" ./usr/share/locale/$language/LC_MESSAGES/plomvar.mo"* ]] ||
        fail "the package has no usr/share/locale/$language/LC_MESSAGES/plomvar.mo"
done
[ $failures -eq 0 ]
