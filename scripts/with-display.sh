#!/usr/bin/env bash
# Runs a command with an X display: the desktop's own when there is one,
# otherwise a private Xvfb server for the length of the command.
set -euo pipefail

if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "$XDG_RUNTIME_DIR" ]; then
    XDG_RUNTIME_DIR="$(mktemp -d)"
    chmod 0700 "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR
    # Made for this command alone: removed when it ends.
    trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi

if [ -n "${DISPLAY:-}" ]; then
    "$@"
else
    xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -nolisten tcp" "$@"
fi
