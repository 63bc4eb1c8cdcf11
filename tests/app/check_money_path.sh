#!/usr/bin/env bash
# The money path by script from a fresh data folder on the small backend settings (tests/app/money_path.script):
# every step passes, the five screenshots differ, and the embedded backend's database then holds exactly one
# withdrawal, settled, and the balance the screens showed last ($0.00).
set -euo pipefail
game="$1"
here="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
"$game" --headless --script "$here/money_path.script" --backend-config "$here/small-backend.json" \
  --data-dir "$work/data" --log-level warn
shots=(box.png opened.png wallet.png form.png history.png history_settled.png)
for shot in "${shots[@]}"; do
  [ -s "$shot" ] || { echo "missing screenshot $shot" >&2; exit 1; }
done
if [ "$(md5sum "${shots[@]}" | cut -d' ' -f1 | sort -u | wc -l)" -ne "${#shots[@]}" ]; then
  echo "two of the screenshots are the same" >&2
  exit 1
fi
python3 - "$work/data/reward-backend.db" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
withdrawals = db.execute("SELECT option_id, status, amount_hundredths, account FROM withdrawals").fetchall()
balance = db.execute("SELECT hundredths FROM balances WHERE asset_type = 8").fetchall()
if withdrawals != [("paypal-0.5", 3, 50, "a@b.co")]:
    sys.exit(f"expected one settled withdrawal of 0.50 to a@b.co, the database holds {withdrawals}")
if balance != [(0,)]:
    sys.exit(f"expected a cash balance of 0.00, the database holds {balance}")
PY
