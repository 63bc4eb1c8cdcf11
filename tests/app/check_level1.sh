#!/usr/bin/env bash
# Plays level 1 by script (tests/app/level1.script) and checks its three screenshots: present, different.
set -euo pipefail
game="$1"
script="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
"$game" --headless --script "$script" --data-dir "$work/data" --log-level warn
for shot in main.png playing.png level_passed.png; do
  [ -s "$shot" ] || { echo "missing screenshot $shot" >&2; exit 1; }
done
if cmp -s main.png playing.png || cmp -s playing.png level_passed.png || cmp -s main.png level_passed.png; then
  echo "two of the screenshots are the same" >&2
  exit 1
fi
