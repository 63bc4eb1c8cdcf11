#!/usr/bin/env bash
# Plays tests/app/touch_guard.script in a window, in real time, so the rewarded video shows its full-screen
# overlay: presses on the shop, a button and the overlay never start play or move a cube, and a skin
# bought mid-level is worn at once.
set -euo pipefail
game="$1"
script="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
"$game" --script "$script" --data-dir "$work/data" --log-level warn >/dev/null
