#!/usr/bin/env bash
# A normal start on the embedded backend logs no error: testers read an error line as a fault, so one on
# every start teaches them to overlook the real ones. The run lasts until the start's strategies arrived.
set -euo pipefail
game="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
"$game" --headless --frames 600 --data-dir "$data" --log-level info >/dev/null 2>&1
log="$data/mosaic.log"
if [ "$(grep -c '获取策略' "$log")" -lt 2 ]; then
  echo "the start's two strategy answers never arrived:" >&2
  cat "$log" >&2
  exit 1
fi
# The file's lines: date, time, the level's letter, the message.
if grep -E '^[0-9-]+ [0-9:.]+ E ' "$log" >&2; then
  echo "a normal start logged the error line(s) above" >&2
  exit 1
fi
