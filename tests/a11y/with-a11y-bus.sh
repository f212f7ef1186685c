#!/usr/bin/env bash
# Runs a command on a private accessibility bus, as a screen reader's desktop
# has one: a D-Bus session, the AT-SPI bus and registry on it, and Qt told to
# serve it. Needs an X display (the tests run under scripts/with-display.sh).
set -euo pipefail

# Without them the test is skipped (ctest: SKIP_RETURN_CODE 77).
missing=()
for tool in dbus-launch /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "skipped: needs ${missing[*]} (scripts/install-deps.sh test installs dbus-x11 and at-spi2-core)"
    exit 77
fi

eval "$(dbus-launch --sh-syntax)"
/usr/libexec/at-spi-bus-launcher --launch-immediately &
bus_launcher=$!
trap 'kill "$bus_launcher" "$DBUS_SESSION_BUS_PID" 2>/dev/null || true' EXIT

# The bus launcher registers itself on the session bus; wait for it.
registered() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress >/dev/null 2>&1
}
for _ in $(seq 50); do
    registered && break
    sleep 0.1
done
registered || { echo "the accessibility bus launcher did not register on the session bus within 5 s" >&2; exit 1; }

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb
"$@"
