#!/usr/bin/env bash
# Runs a test program with an X display: the current one, or else a private Xvfb server for this run only.
# Xvfb chooses a free display number itself (-displayfd), so tests started in parallel never race for one,
# as they can with `xvfb-run -a`. Without Xvfb the program runs as it is and its GL tests skip.
set -u
for arg in "$@"; do
  if [ "$arg" = "--gtest_list_tests" ]; then exec "$@"; fi
done
if [ -n "${DISPLAY:-}" ] || ! command -v Xvfb >/dev/null 2>&1; then exec "$@"; fi

coproc XVFB { exec Xvfb -displayfd 1 -screen 0 1280x1400x24 -nolisten tcp 2>/dev/null; }
if ! read -r -t 10 number <&"${XVFB[0]}"; then
  echo "run-with-display: Xvfb did not start" >&2
  exec "$@"
fi
DISPLAY=":$number" "$@"
status=$?
kill "$XVFB_PID" 2>/dev/null
wait "$XVFB_PID" 2>/dev/null
exit $status
