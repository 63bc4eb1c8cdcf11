#!/usr/bin/env bash
# Plays level 1 (tests/app/layout.script) and opens the shop (skin_shop.script) at every common phone shape: the five of the README's screenshots (20:9 at
# two sizes, 19.5:9, 16:9, a 4:3 tablet), 18:9 and 21:9, and a tall phone with a notch and a home bar taken
# out of its safe area.
# The scripts' `expect-layout` steps check, from the interface's own rectangles, that the board's rims and
# every button lie whole on screen and no two buttons overlap, on the main, playing, level-complete and shop
# screens. With a second argument, the screenshots are kept there, one folder a size.
#   check_layout.sh GAME SCRIPT_DIR [SCREENSHOT_DIR]
set -euo pipefail
game="$1"
here="$2"
keep="${3:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
run() {  # size, extra flags...
  local size="$1"
  shift
  mkdir -p "$work/$size"
  for script in layout skin_shop; do
    (cd "$work/$size" && "$game" --headless --window "$size" "$@" --script "$here/$script.script" \
      --data-dir "$work/data-$size-$script" --log-level warn >/dev/null) || {
      echo "at $size $*: $script.script failed" >&2
      return 1
    }
  done
  for shot in main playing level_passed shop; do
    [ -s "$work/$size/$shot.png" ] || { echo "at $size: missing $shot.png" >&2; return 1; }
  done
}
status=0
for size in 360x800 390x844 412x915 720x1280 768x1024; do
  run "$size" || status=1
done
run 720x1440 || status=1
run 1080x2520 || status=1
run 1080x2400 --safe-area 0,63,0,110 || status=1
# Ten screenshots in a row do not move the game on: the reports before and after them show the same frame.
mkdir -p "$work/hold"
frames="$(cd "$work/hold" && "$game" --headless --window 390x844 --script "$here/screenshots_hold.script" \
  --data-dir "$work/data-hold" --log-level warn | sed -n 's/.*"frames":\([0-9]*\).*/\1/p' | sort -u | wc -l)"
[ "$frames" = 1 ] || { echo "the screenshots moved the game on" >&2; status=1; }
if [ -n "$keep" ] && [ "$status" -eq 0 ]; then
  for size in 360x800 390x844 412x915 720x1280 768x1024; do
    mkdir -p "$keep/$size"
    cp "$work/$size"/{main,playing,level_passed,shop}.png "$keep/$size/"
  done
fi
exit $status
