#!/usr/bin/env bash
# Regenerates the README's screenshots. In docs/screenshots/<width>x<height>/: the main, playing,
# level-complete and shop screens at every common phone shape, taken while tests/app/layout.script plays
# level 1 and tests/app/skin_shop.script opens the shop on fresh data folders, with every layout check of
# tests/app/check_layout.sh passing. In docs/screenshots/: the money path's screens. Starts a private Xvfb
# when there is no display.
#   tools/screenshots.sh [build-dir]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
game="$build/app/mosaic"
[ -x "$game" ] || { echo "no game at $game: build first (make build)" >&2; exit 1; }
display="$root/tests/engine/render/run-with-display.sh"
for size in 360x800 390x844 412x915 720x1280 768x1024; do rm -rf "$root/docs/screenshots/$size"; done
"$display" "$root/tests/app/check_layout.sh" "$game" "$root/tests/app" "$root/docs/screenshots"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The money path on the small backend settings (tests/app/money_path.script): the box, the opened box, the
# wallet, the withdrawal form and the history.
mkdir -p "$work/money" && cd "$work/money"
"$display" "$game" --headless --script "$root/tests/app/money_path.script" \
  --backend-config "$root/tests/app/small-backend.json" --data-dir "$work/money-data" --log-level warn >/dev/null
cp box.png "$root/docs/screenshots/reward_box.png"
cp opened.png "$root/docs/screenshots/reward_box_opened.png"
cp wallet.png "$root/docs/screenshots/wallet.png"
cp form.png "$root/docs/screenshots/withdraw_form.png"
cp history_settled.png "$root/docs/screenshots/history.png"
echo "wrote docs/screenshots/<size>/{main,playing,level_passed,shop}.png and"
echo "docs/screenshots/{reward_box,reward_box_opened,wallet,withdraw_form,history}.png"
