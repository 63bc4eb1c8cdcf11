#!/usr/bin/env bash
# Runs every benchmark program of a build (make bench). The window benchmarks need a display: without one
# they run under Xvfb. Figures and how they were taken are kept beside each program in bench/*/README.md.
set -euo pipefail
build="${1:-build}"
status=0
for program in "$build"/bench/*/*_bench; do
  [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  case "$(basename "$program")" in
    hud_bench | render_bench | startup_bench)
      if [ -n "${DISPLAY:-}" ]; then "$program" || status=1
      else xvfb-run -a -s "-screen 0 1280x1400x24" "$program" || status=1
      fi ;;
    *) "$program" || status=1 ;;
  esac
done
exit $status
