#!/usr/bin/env bash
# Regenerates the README's screenshots (docs/screenshots/): the main, playing and level-passed screens, taken
# while tests/app/level1.script plays level 1 on a fresh data folder, the skin shop, and the money path's
# screens. Needs Xvfb when there is no display.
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
# The money path on the small backend settings (tests/app/money_path.script): the box, the opened box, the
# wallet, the withdrawal form and the history.
money=("$game" --headless --script "$root/tests/app/money_path.script" --backend-config "$root/tests/app/small-backend.json"
  --data-dir "$work/money-data" --log-level warn)
mkdir -p "$work/money" && cd "$work/money"
if [ -n "${DISPLAY:-}" ]; then
  "${money[@]}" >/dev/null
else
  xvfb-run -a -s "-screen 0 1280x1400x24" "${money[@]}" >/dev/null
fi
cd "$work"
mkdir -p "$root/docs/screenshots"
for shot in main playing level_passed shop; do
  cp "$work/$shot.png" "$root/docs/screenshots/$shot.png"
done
cp money/box.png "$root/docs/screenshots/reward_box.png"
cp money/opened.png "$root/docs/screenshots/reward_box_opened.png"
cp money/wallet.png "$root/docs/screenshots/wallet.png"
cp money/form.png "$root/docs/screenshots/withdraw_form.png"
cp money/history_settled.png "$root/docs/screenshots/history.png"
echo "wrote docs/screenshots/{main,playing,level_passed,shop,reward_box,reward_box_opened,wallet,withdraw_form,history}.png"
