#!/usr/bin/env bash
# Runs a command on a private X server whose desktop asks for Xft.dpi 144, as a
# desktop set to 150% does (Qt reads it as a device pixel ratio of 1.5). The
# server must not reset when xrdb leaves, or it forgets the setting.
set -euo pipefail
exec xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -nolisten tcp -noreset" \
    bash -c 'echo "Xft.dpi: 144" | xrdb -merge && exec "$@"' with-xft-dpi "$@"
