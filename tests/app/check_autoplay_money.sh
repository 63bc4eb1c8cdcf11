#!/usr/bin/env bash
# Headless autoplay of five levels on the small backend settings with a payout account: the report counts
# boxes offered and opened and a withdrawal, and the embedded backend's database holds that withdrawal.
set -euo pipefail
game="$1"
here="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$game" --headless --autoplay --levels 5 --payout-account a@b.co --backend-config "$here/small-backend.json" \
  --data-dir "$work/data" --report --log-level warn > "$work/report.json"
python3 - "$work/report.json" "$work/data/reward-backend.db" <<'PY'
import json, sqlite3, sys
report = json.loads(open(sys.argv[1]).read().strip().splitlines()[-1])
for key in ("boxes_offered", "boxes_opened", "withdrawals"):
    if report.get(key, 0) < 1:
        sys.exit(f"the report's {key} is {report.get(key)}: {report}")
if report["boxes_opened"] > report["boxes_offered"]:
    sys.exit(f"more boxes opened than offered: {report}")
db = sqlite3.connect(sys.argv[2])
rows = db.execute("SELECT account FROM withdrawals").fetchall()
if len(rows) != report["withdrawals"] or any(account != "a@b.co" for (account,) in rows):
    sys.exit(f"the report counts {report['withdrawals']} withdrawals, the database holds {rows}")
print(f"boxes offered {report['boxes_offered']}, opened {report['boxes_opened']}, withdrawals {report['withdrawals']}")
PY
