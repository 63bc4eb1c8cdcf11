#!/usr/bin/env bash
# Runs the skin shop script (headless frame times, so the run repeats exactly; the window is hidden and only
# draws the screenshot) and checks the screenshot of the shop it takes.
set -euo pipefail
game="$1"
script="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
"$game" --headless --script "$script" --data-dir "$work/data" --log-level warn
[ -s shop.png ] || { echo "missing screenshot shop.png" >&2; exit 1; }
