#!/usr/bin/env bash
# What the game's start loads and does before its first frame in a window. The audio mixer is not among the
# libraries the program needs at start (it loads when the audio device opens, beside the first frames), yet
# the device opens; the report says what the start went on, the scene's build beside the window's opening,
# and what the first frame's update, draw and present took.
set -euo pipefail
game="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
if readelf -d "$game" | grep -q 'NEEDED.*SDL2_mixer'; then
  echo "the game links SDL_mixer at start" >&2
  exit 1
fi
report="$("$game" --frames 30 --report --data-dir "$data" --log-level info 2>"$data/log" | tail -1)"
grep -q "audio open: driver" "$data/log" || { echo "the audio device never opened:" >&2; cat "$data/log" >&2; exit 1; }
python3 - "$report" <<'PY'
import json, sys
report = json.loads(sys.argv[1])
steps = report.get("start_ms", {})
wanted = ["window", "renderer", "scene", "scene_wait", "audio", "backend", "fonts", "textures", "first_level",
          "first_update", "first_draw", "first_present"]
missing = [step for step in wanted if not isinstance(steps.get(step), (int, float))]
if missing or not isinstance(report.get("first_frame_ms"), (int, float)):
    sys.exit("the start-up report lacks " + ", ".join(missing or ["first_frame_ms"]) + ": " + sys.argv[1])
# The first frame's parts follow one another within it; the renderer is made within the window's opening.
parts = steps["first_update"] + steps["first_draw"] + steps["first_present"]
if min(steps[step] for step in wanted) < 0 or parts > report["first_frame_ms"] or steps["renderer"] > steps["window"]:
    sys.exit("the start-up report's steps do not add up: " + sys.argv[1])
PY
