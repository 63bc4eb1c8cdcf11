#!/usr/bin/env bash
# The command line: bad flags and values exit 2 with a message, a failed expectation exits 1 naming what
# was expected and found, and --list-objects prints the scene's paths.
set -uo pipefail
game="$1"
here="$2"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
failures=0
expect_exit() {  # code, text the error output must contain, arguments...
  local code="$1" text="$2"
  shift 2
  local err status
  err="$("$game" --data-dir "$data" --log-level off "$@" 2>&1 >/dev/null)"
  status=$?
  if [ "$status" -ne "$code" ] || [[ "$err" != *"$text"* ]]; then
    echo "mosaic $*: expected exit $code with \"$text\", got $status: $err" >&2
    failures=$((failures + 1))
  fi
}
expect_exit 2 "--bogus" --headless --bogus
expect_exit 2 "--frames" --headless --frames -3
expect_exit 2 "--levels" --headless --autoplay --levels zero
expect_exit 2 "--log-level" --headless --log-level loud
expect_exit 2 "--window 12by3: expected WxH" --headless --window 12by3
expect_exit 2 "--level" --headless --level 0
expect_exit 2 "excludes" --headless --autoplay --script "$here/sound_kept.script"
expect_exit 2 "--payout-account must be an e-mail address" --headless --autoplay --payout-account nobody
expect_exit 2 "--payout-account requires --autoplay" --headless --payout-account a@b.co
printf '{"withdrawOptions": [{"id": "x", "amount": -1}]}\n' > "$data/backend.json"
expect_exit 2 "--backend-config $data/backend.json: withdrawOptions" --headless --backend-config "$data/backend.json"
printf 'wait-for Canvas active maybe\n' > "$data/bad-wait.script"
expect_exit 2 "bad-wait.script:1: expected PATH active true|false [SECONDS]" --headless --script "$data/bad-wait.script"
bad="$data/bad.script"
printf 'wait 1\njump 3\n' > "$bad"
expect_exit 2 "bad.script:2: unknown step \"jump\"" --headless --script "$bad"
printf 'drag 1 2 3\n' > "$bad"
expect_exit 2 "bad.script:1: expected X0 Y0 X1 Y1 SECONDS" --headless --script "$bad"
expect_exit 1 'expected text "99", actual "1"' --headless --script "$here/failing.script"
printf 'screenshot x.png\n' > "$bad"
DISPLAY= WAYLAND_DISPLAY= expect_exit 2 "need a display" --headless --script "$bad"

# --level starts there: the report's stored and current level.
report="$(DISPLAY= "$game" --headless --frames 1 --level 7 --report --data-dir "$data" --log-level off)"
for member in '"level":7' '"current_level":7'; do
  grep -qF "$member" <<<"$report" || { echo "--level 7: the report lacks $member: $report" >&2; failures=$((failures + 1)); }
done

listing="$(DISPLAY= "$game" --data-dir "$data" --log-level off --list-objects)"
for path in Canvas/PlayingUI/BtnRestart Canvas/LevelPassedUI/BtnNext Canvas/LevelPassedUI/LevelPassedText \
            Canvas/TopBar/SettingsUI/BtnAudio "Main Camera" Board/Cubes/Cube; do
  grep -qxF "$path" <<<"$listing" || { echo "--list-objects lacks $path" >&2; failures=$((failures + 1)); }
done
exit $failures
