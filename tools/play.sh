#!/usr/bin/env bash
# Starts the game: in a window when a display exists, otherwise a headless autoplay run with its report.
set -euo pipefail
build="${1:-build}"
game="$build/app/mosaic"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$game"
fi
echo "No display found: playing headless with the autoplay bot." >&2
exec "$game" --headless --autoplay --levels 3 --report
