#!/usr/bin/env bash
# A headless autoplay with reward boxes and a withdrawal, played twice from fresh data folders: the second
# time on one processor shared with a busy loop, so the embedded backend's threads answer at another pace.
# The two reports are the same text once the machine's own measurements (wall time, step and build times)
# are taken out: frames, level times, boxes, money and withdrawals included.
set -euo pipefail
game="$1"
here="$2"
work="$(mktemp -d)"
busy=""
trap '[ -n "$busy" ] && kill "$busy" 2>/dev/null; rm -rf "$work"' EXIT
play() {
  "$@" --headless --autoplay --levels 3 --payout-account a@b.co --backend-config "$here/small-backend.json" \
    --report --log-level off
}
play "$game" --data-dir "$work/first" > "$work/first.json"
cpu="$(taskset -pc $$ | sed 's/.*: //; s/[,-].*//')"
taskset -c "$cpu" python3 -c 'while True: pass' &
busy=$!
play taskset -c "$cpu" "$game" --data-dir "$work/second" > "$work/second.json"
python3 - "$work/first.json" "$work/second.json" <<'PY'
import json, sys
def played(path):
    report = json.loads(open(path).read().strip().splitlines()[-1])
    for measured in ("wall_seconds", "physics_step_ms", "level_build_ms"):
        report.pop(measured)
    return json.dumps(report, sort_keys=True)
first, second = played(sys.argv[1]), played(sys.argv[2])
if first != second:
    sys.exit(f"the second run played differently:\n  {first}\n  {second}")
report = json.loads(first)
if report["boxes_offered"] < 1 or report["withdrawals"] < 1:
    sys.exit(f"the run should offer boxes and withdraw once: {first}")
print(f"both runs: {report['frames']} frames, {report['boxes_offered']} boxes, {report['withdrawals']} withdrawal")
PY
