#!/usr/bin/env bash
# Runs scripts/install-deps.sh against stand-ins for the package tools, sudo
# and id, in a user and mount namespace of its own where the system's
# description (/etc/os-release) and dpkg's lock files are the test's: on
# Debian with everything there, with packages missing while another package
# manager holds dpkg's lock, on another system, and as a user without sudo.
#   install_deps_test.sh SCRATCH_FOLDER
set -euo pipefail
here="$(cd -P "$(dirname "${BASH_SOURCE[0]}")" && pwd -P)"
script="$here/../../scripts/install-deps.sh"
scratch="$1"

# The files that are the test's own are mounted over the system's in a
# namespace where this user is root in name only.
if [ "${INSTALL_DEPS_TEST_INSIDE:-}" != yes ]; then
    if ! unshare --user --map-root-user --mount true 2>/dev/null; then
        echo "skipped: needs user namespaces (unshare --user)"
        exit 77
    fi
    exec env INSTALL_DEPS_TEST_INSIDE=yes unshare --user --map-root-user --mount "$0" "$@"
fi
command -v python3 >/dev/null || { echo "skipped: needs python3 to hold dpkg's lock"; exit 77; }

rm -rf "$scratch"
mkdir -p "$scratch/bin" "$scratch/locks"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Stand-ins. dpkg-query answers from the list in $scratch/installed, apt-get
# records what it was asked in $scratch/apt.log (an install adds to the
# list), sudo records itself and runs the command, and id says $FAKE_UID.
cat >"$scratch/bin/dpkg-query" <<'EOF'
#!/bin/bash
format="${2#-f=}"
shift 2
for package in "$@"; do
    if grep -qxF "$package" "$SCRATCH/installed"; then status="install ok installed"; else status="unknown ok not-installed"; fi
    case "$format" in
        *Depends*) echo "clang-14 (>= 14)" ;;
        *Package*) echo "$package $status" ;;
        *) echo -n "$status" ;;
    esac
done
EOF
cat >"$scratch/bin/apt-get" <<'EOF'
#!/bin/bash
echo "apt-get $*" >>"$SCRATCH/apt.log"
[[ " $* " == *" install "* ]] && printf '%s\n' "${@: -1}" >>"$SCRATCH/installed"
exit 0
EOF
cat >"$scratch/bin/sudo" <<'EOF'
#!/bin/bash
echo "sudo" >>"$SCRATCH/apt.log"
exec "$@"
EOF
cat >"$scratch/bin/id" <<'EOF'
#!/bin/bash
echo "$FAKE_UID"
EOF
cat >"$scratch/bin/locale" <<'EOF'
#!/bin/bash
printf '%s\n' C C.utf8 POSIX en_US.utf8 de_DE.utf8 fr_FR.utf8 ja_JP.utf8
EOF
chmod +x "$scratch/bin"/*
# Everything else from the system, but sudo where the case takes it away.
for tool in bash env grep sed tr paste head cat stat awk sleep realpath; do
    ln -s "$(command -v "$tool")" "$scratch/bin/$tool"
done
export SCRATCH="$scratch"

# dpkg's lock files, the test's own, on the system's paths.
for lock in /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock; do
    [ -e "$lock" ] || continue
    touch "$scratch/locks/${lock//\//_}"
    mount --bind "$scratch/locks/${lock//\//_}" "$lock"
done
frontend_lock=/var/lib/dpkg/lock-frontend

as_system() { # NAME VERSION: what /etc/os-release says
    printf 'PRETTY_NAME="%s %s"\nID=%s\nVERSION_ID="%s"\n' "$1" "$2" "$(tr '[:upper:]' '[:lower:]' <<<"$1")" "$2" \
        >"$scratch/os-release"
    mount --bind "$scratch/os-release" /etc/os-release
}

# Runs the script in MODE with the packages of INSTALLED (a file of names) as
# the system's; sets status and output.
run_script() {
    local mode="$1"
    : >"$scratch/apt.log"
    status=0
    output="$(PATH="$scratch/bin" "$script" "$mode" 2>&1)" || status=$?
}
all_packages() { # the script's own lists, read as it reads them
    bash -c "source <(sed -n '/^RUN_PACKAGES=/,/^TEST_LOCALES=/p' '$script'); printf '%s\n' \"\${RUN_PACKAGES[@]}\" \"\${TEST_PACKAGES[@]}\" libfuzzer-14-dev" |
        grep -v '^#'
}

echo "Debian 12, everything there: silent, and apt is not asked"
as_system Debian 12
all_packages >"$scratch/installed"
FAKE_UID=0 run_script test
if [ "$status" -ne 0 ] || [ -n "$output" ] || [ -s "$scratch/apt.log" ]; then
    fail "with everything there the script should do nothing, but said (status $status): $output $(cat "$scratch/apt.log")"
fi

echo "Debian 13, packages missing while another package manager holds dpkg's lock"
umount /etc/os-release
as_system Debian 13
all_packages | grep -vxE 'fonts-vlgothic|cmake' >"$scratch/installed"
mkfifo "$scratch/let-go"
python3 -c 'import fcntl, sys
lock = open(sys.argv[1], "w")
fcntl.lockf(lock, fcntl.LOCK_EX)
print("held", flush=True)
open(sys.argv[2]).read()' "$frontend_lock" "$scratch/let-go" >"$scratch/holder.out" &
holder=$!
deadline=$((SECONDS + 60))
until grep -q held "$scratch/holder.out"; do
    [ $SECONDS -lt $deadline ] || { echo "FAIL: the stand-in package manager took no lock within 60 s" >&2; exit 1; }
    sleep 0.1
done
: >"$scratch/apt.log"
PATH="$scratch/bin" FAKE_UID=0 "$script" run >"$scratch/output" 2>&1 &
runner=$!
deadline=$((SECONDS + 60))
until grep -q "waiting" "$scratch/output"; do
    if ! kill -0 "$runner" 2>/dev/null || [ $SECONDS -ge $deadline ]; then break; fi
    sleep 0.1
done
[ ! -s "$scratch/apt.log" ] || fail "apt-get ran while the lock was held: $(cat "$scratch/apt.log")"
echo >"$scratch/let-go"
wait "$holder"
status=0
wait "$runner" || status=$?
output="$(cat "$scratch/output")"
[ "$status" -eq 0 ] || fail "the script should go on once the lock is free: $output"
[ "$(grep -c "waiting for another package manager to finish…" <<<"$output")" -eq 1 ] ||
    fail "the script should say once that it waits: $output"
grep -q "apt-get .*DPkg::Lock::Timeout=[0-9]* install -y --no-install-recommends cmake fonts-vlgothic" "$scratch/apt.log" ||
    fail "apt-get should install the missing packages, itself waiting for the lock: $(cat "$scratch/apt.log")"
grep -q "apt-get .* update" "$scratch/apt.log" || fail "the package lists should be updated before installing"

echo "Ubuntu 24.04, packages missing: it names the releases it knows and what it would need"
umount /etc/os-release
as_system Ubuntu 24.04
all_packages | grep -vxE 'qt6-base-dev|libfuzzer-14-dev' | grep -v '^clang$' >"$scratch/installed"
FAKE_UID=0 run_script test
[ "$status" -eq 1 ] || fail "on another system with packages missing the script should fail, not $status"
for expected in "Debian 12 (bookworm) and Debian 13 (trixie)" "Ubuntu 24.04" "qt6-base-dev" "clang" "libfuzzer-"; do
    [[ $output == *"$expected"* ]] || fail "on another system the script should name \"$expected\": $output"
done
[ ! -s "$scratch/apt.log" ] || fail "on another system apt should not be asked: $(cat "$scratch/apt.log")"

echo "A user without sudo, packages missing: it says what to run as root"
umount /etc/os-release
as_system Debian 12
all_packages | grep -vx cmake >"$scratch/installed"
rm "$scratch/bin/sudo"
FAKE_UID=1000 run_script run
if [ "$status" -ne 1 ] || [[ $output != *"cmake"* ]] || [[ $output != *"su -c '"*"install-deps.sh run'"* ]]; then
    fail "without root and sudo the script should name the package and the command to run as root (status $status): $output"
fi
[ ! -s "$scratch/apt.log" ] || fail "without root apt should not be asked: $(cat "$scratch/apt.log")"

[ $failures -eq 0 ] && echo "install-deps.sh waited, named and refused as it should"
