#!/usr/bin/env bash
# Plays level 1 by script twice, through an OpenGL 3.3 core context and through an OpenGL ES 3.0 one (the
# same renderer and shaders), and checks that the ES run drew on ES, that both played the same frames (their
# reports agree but for the machine's measurements: the reward backend's answers come at the same frames) and
# that its three screenshots are those of the desktop run: the same pixels, give or take rounding.
set -euo pipefail
game="$1"
script="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for context in core gles; do
  mkdir -p "$work/$context"
  flag=()
  [ "$context" = gles ] && flag=(--gles)
  (cd "$work/$context" && "$game" --headless "${flag[@]}" --script "$script" --data-dir "$work/$context/data" \
    --log-level info > log.txt 2>&1) || { tail -20 "$work/$context/log.txt" >&2; exit 1; }
done
grep -q "window: .*OpenGL ES 3" "$work/gles/log.txt" || { echo "the --gles run did not draw on OpenGL ES 3" >&2; grep "window:" "$work/gles/log.txt" >&2; exit 1; }
python3 - "$work/core/log.txt" "$work/gles/log.txt" <<'PY' || exit 1
import json, sys
def played(path):
    report = json.loads([line for line in open(path, encoding="utf-8") if line.startswith("{")][-1])
    for measured in ("wall_seconds", "physics_step_ms", "first_frame_ms", "start_ms"):
        report.pop(measured, None)
    return json.dumps(report, sort_keys=True)
core, gles = played(sys.argv[1]), played(sys.argv[2])
if core != gles:
    sys.exit(f"the two runs played differently:\n  core {core}\n  gles {gles}")
PY
for shot in main.png playing.png level_passed.png; do
  [ -s "$work/gles/$shot" ] || { echo "missing screenshot $shot" >&2; exit 1; }
  # Pixels whose colour differs by more than 8 %: none is expected; 0.1 % of the frame is allowed.
  differing=$(compare -metric AE -fuzz 8% "$work/core/$shot" "$work/gles/$shot" null: 2>&1 || true)
  size=$(identify -format '%[fx:w*h]' "$work/gles/$shot")
  if ! [[ "$differing" =~ ^[0-9]+$ ]] || [ "$differing" -gt $((size / 1000)) ]; then
    echo "$shot on OpenGL ES differs from the desktop one in $differing of $size pixels" >&2
    exit 1
  fi
done
if cmp -s "$work/gles/main.png" "$work/gles/playing.png" || cmp -s "$work/gles/playing.png" "$work/gles/level_passed.png"; then
  echo "two of the OpenGL ES screenshots are the same" >&2
  exit 1
fi
echo "level 1 on OpenGL ES 3.0: three screenshots match the desktop ones"
