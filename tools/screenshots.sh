#!/usr/bin/env bash
# Regenerates the README's screenshots (docs/screenshots/): the main, playing and level-passed screens, taken
# while tests/app/level1.script plays level 1 on a fresh data folder. Needs Xvfb when there is no display.
#   tools/screenshots.sh [build-dir]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
game="$build/app/mosaic"
[ -x "$game" ] || { echo "no game at $game: build first (make build)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
run=("$game" --headless --script "$root/tests/app/level1.script" --data-dir "$work/data" --log-level warn)
cd "$work"
if [ -n "${DISPLAY:-}" ]; then
  "${run[@]}" >/dev/null
else
  xvfb-run -a -s "-screen 0 1280x1400x24" "${run[@]}" >/dev/null
fi
# The shop, opened on a fresh data folder after two rewarded videos (tests/app/skin_shop.script).
shop=("$game" --headless --script "$root/tests/app/skin_shop.script" --data-dir "$work/shop-data" --log-level warn)
if [ -n "${DISPLAY:-}" ]; then
  "${shop[@]}" >/dev/null
else
  xvfb-run -a -s "-screen 0 1280x1400x24" "${shop[@]}" >/dev/null
fi
mkdir -p "$root/docs/screenshots"
for shot in main playing level_passed shop; do
  cp "$work/$shot.png" "$root/docs/screenshots/$shot.png"
done
echo "wrote docs/screenshots/{main,playing,level_passed,shop}.png"
