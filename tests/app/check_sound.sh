#!/usr/bin/env bash
# Switches the sound off in one run of the game and checks, in a second run on the same data, that it stayed off.
set -euo pipefail
game="$1"
here="$2"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
"$game" --headless --script "$here/sound_off.script" --data-dir "$data" --log-level warn
"$game" --headless --script "$here/sound_kept.script" --data-dir "$data" --log-level warn
