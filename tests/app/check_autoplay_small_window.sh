#!/usr/bin/env bash
# Headless autoplay of the first levels on the screens of small phone-shaped windows, where a pixel is a
# large step on the board: the bot (through the same drags a player makes) wins each level within the cap.
set -euo pipefail
game="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for size in 360x800 390x844; do
  "$game" --headless --autoplay --levels 12 --window "$size" --data-dir "$work/data-$size" --report \
    --log-level error > "$work/report-$size.json" || {
    echo "at $size autoplay did not win the first 12 levels: $(tail -n 1 "$work/report-$size.json")" >&2
    exit 1
  }
done
