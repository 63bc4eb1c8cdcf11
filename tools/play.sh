#!/usr/bin/env bash
# Starts the game: in a window when a display exists, otherwise a headless autoplay demo with its report.
# The demo plays in a data folder of its own, thrown away after, so it never touches the player's save.
set -euo pipefail
build="${1:-build}"
game="$build/app/mosaic"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$game"
fi
echo "No display found: playing headless with the autoplay bot." >&2
demo="$(mktemp -d)"
trap 'rm -rf "$demo"' EXIT
"$game" --headless --autoplay --levels 3 --report --data-dir "$demo"
