#!/usr/bin/env bash
# Runs the debug panel script in a window with --debug and checks its screenshots, its report, the
# analytics file and that the rating prompt's answer was logged; then starts the game again on the same
# data and checks that the defaults are back, and opens the console once more on OpenGL ES.
set -euo pipefail
game="$1"
here="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
"$game" --debug --script "$here/debug_panel.script" --data-dir "$work/data" --log-level info >"$work/report.json" \
  2>"$work/run.log" || {
  tail -n 40 "$work/run.log" >&2
  exit 1
}
for shot in debug_panel.png console.png rating.png; do
  [ -s "$shot" ] || { echo "missing screenshot $shot" >&2; exit 1; }
done
if cmp -s debug_panel.png console.png || cmp -s console.png rating.png; then
  echo "two of the screenshots are the same" >&2
  exit 1
fi
for member in '"games_started":1' '"analytics_events":1'; do
  grep -qF "$member" "$work/report.json" || { echo "the report lacks $member: $(cat "$work/report.json")" >&2; exit 1; }
done
grep -q '"event":"progression"' "$work/data/analytics.jsonl" || { echo "no progression event on file" >&2; exit 1; }
grep -q "Remind Button pressed" "$work/run.log" || { echo "the rating prompt's answer was not logged" >&2; exit 1; }
grep -q "console: level 3" "$work/run.log" || { echo "the console's command was not logged" >&2; exit 1; }
"$game" --headless --script "$here/debug_restart.script" --data-dir "$work/data" --log-level warn
# The console on OpenGL ES: no GL error may come of its drawing.
"$game" --headless --gles --debug --script "$here/console_gles.script" --data-dir "$work/gles" --log-level warn \
  2>"$work/gles.log" || { cat "$work/gles.log" >&2; exit 1; }
[ -s console_gles.png ] || { echo "missing screenshot console_gles.png" >&2; exit 1; }
if grep -q "GL error" "$work/gles.log"; then cat "$work/gles.log" >&2; exit 1; fi
