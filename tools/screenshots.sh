#!/usr/bin/env bash
# Regenerates the README's screenshots (docs/screenshots/<width>x<height>/): the main, playing, level-complete
# and shop screens at every common phone shape, taken while tests/app/layout.script plays level 1 and
# tests/app/skin_shop.script opens the shop on fresh data folders, with every layout check of
# tests/app/check_layout.sh passing. Starts a private Xvfb when there is no display.
#   tools/screenshots.sh [build-dir]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
game="$build/app/mosaic"
[ -x "$game" ] || { echo "no game at $game: build first (make build)" >&2; exit 1; }
rm -rf "$root/docs/screenshots"
"$root/tests/engine/render/run-with-display.sh" "$root/tests/app/check_layout.sh" "$game" "$root/tests/app" \
  "$root/docs/screenshots"
echo "wrote docs/screenshots/<size>/{main,playing,level_passed,shop}.png"
