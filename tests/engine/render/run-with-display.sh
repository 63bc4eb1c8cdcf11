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
# Once the coprocess has exited, which Xvfb may do at any time, bash unsets its variables and closes its
# pipe: keep the pid ($! stays set) and a pipe of our own.
xvfb_pid=$!
xvfb_out=""
if [ -n "${XVFB[0]:-}" ]; then exec {xvfb_out}<&"${XVFB[0]}"; fi
number=""
if [ -z "$xvfb_out" ] || ! read -r -t 10 number <&"$xvfb_out" || [ -z "$number" ]; then
  echo "run-with-display: Xvfb did not start" >&2
  kill "$xvfb_pid" 2>/dev/null
  exec "$@"
fi
DISPLAY=":$number" "$@"
status=$?
kill "$xvfb_pid" 2>/dev/null
wait "$xvfb_pid" 2>/dev/null
exit $status
