#!/usr/bin/env bash
# The run's report carries the reward SDK's figures: install channel, cash balance, withdrawal options,
# tracked events and push messages received. (Their values are pinned by the SDK's own tests.)
set -euo pipefail
game="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
report="$("$game" --headless --frames 600 --report --data-dir "$data" --log-level off | tail -1)"
python3 - "$report" <<'PY'
import json, sys
report = json.loads(sys.argv[1])
kinds = {"channel": str, "money": (int, float), "withdraw_options": int, "events_tracked": int, "push_received": int}
missing = [key for key, kind in kinds.items() if not isinstance(report.get(key), kind)]
if missing:
    sys.exit("the report lacks " + ", ".join(missing) + ": " + sys.argv[1])
PY
