#!/usr/bin/env bash
# Restarts a level in a window (tests/app/restart_interstitial.script): the interstitial shows, is counted in
# the ad funnel, and closes. A restart asks for one only when its random draw stays under the strategy's
# rate (99 in 100 at the default rate 100), so a run whose draw said no is played again, up to three times.
set -euo pipefail
game="$1"
script="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
for attempt in 1 2 3; do
  rm -rf data log.txt
  if "$game" --script "$script" --data-dir "$work/data" 2>log.txt; then break; fi
  if grep -qF "interstitial requested: ins_replay" log.txt || [ "$attempt" = 3 ]; then tail -20 log.txt >&2; exit 1; fi
done
for line in "interstitial requested: ins_replay" "interstitial shown: ins_replay" "interstitial closed"; do
  grep -qF "$line" log.txt || { echo "the log lacks \"$line\"" >&2; exit 1; }
done
grep -q '"event":"showfinish_mediation2sdk".*"eventStatus":"1"' data/events.jsonl ||
  { echo "events.jsonl lacks the interstitial's impression" >&2; exit 1; }
[ -s restart_interstitial.png ] || { echo "missing screenshot" >&2; exit 1; }
