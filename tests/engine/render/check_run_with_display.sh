#!/usr/bin/env bash
# The display wrapper with stand-ins for Xvfb that exit at once: the program's own exit status must come
# through whatever Xvfb did.
set -euo pipefail
wrapper="$(dirname "$0")/run-with-display.sh"
bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT

check() {  # check <what> <expected status> <program...>
  local what=$1 expected=$2
  shift 2
  local status=0
  env -u DISPLAY PATH="$bin:$PATH" bash "$wrapper" "$@" 2>/dev/null || status=$?
  if [ "$status" -ne "$expected" ]; then
    echo "FAIL: $what: exit status $status, expected $expected"
    exit 1
  fi
}

# Announces its display, then exits while the program still runs.
printf '#!/bin/sh\necho 97\nsleep 0.2\n' >"$bin/Xvfb"
chmod +x "$bin/Xvfb"
check "Xvfb gone before the program ends, program passes" 0 sh -c '[ "$DISPLAY" = ":97" ] && sleep 0.5'
check "Xvfb gone before the program ends, program fails" 3 sh -c 'sleep 0.5; exit 3'

printf '#!/bin/sh\nexit 1\n' >"$bin/Xvfb"
check "Xvfb that never starts, program passes" 0 true
check "Xvfb that never starts, program fails" 4 sh -c 'exit 4'
echo "run-with-display.sh: all cases pass"
