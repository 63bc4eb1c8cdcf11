#!/usr/bin/env bash
# Runs the SDK demo in a window (tests/app/sdk_demo.script) and checks what its buttons did: the demo log's
# lines, the tracked events in the event log, and that the banner and the interstitial were on screen.
set -euo pipefail
game="$1"
script="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
"$game" --sdk-demo --script "$script" --data-dir "$work/data" 2>log.txt || { tail -20 log.txt >&2; exit 1; }
for line in "kesh_demo:initialized:" "kesh_demo:go to ad panel" "kesh_demo:showBotBanner" "kesh_demo:Banner展示成功" \
            "kesh_demo:ShowIns" "kesh_demo:插屏隐藏" "kesh_demo:ShowReward" "kesh_demo:激励隐藏" "kesh_demo:dismissBanner" \
            "kesh_demo:目标用户"; do
  grep -qF "$line" log.txt || { echo "the demo log lacks \"$line\"" >&2; exit 1; }
done
if grep -qF "kesh_demo:激励视频奖励回调" log.txt; then echo "a skipped video paid its reward" >&2; exit 1; fi
for event in Tracker_Test KeshLevelAchieved_4 Game_Reward_Dlg_Show TestEvent TestEvent5 request_sdk2mediation \
             showfinish_mediation2sdk; do
  grep -qF "\"event\":\"$event\"" data/events.jsonl || { echo "events.jsonl lacks $event" >&2; exit 1; }
done
for shot in demo_home.png demo_box.png demo_banner.png demo_interstitial.png; do
  [ -s "$shot" ] || { echo "missing screenshot $shot" >&2; exit 1; }
done
if cmp -s demo_home.png demo_box.png || cmp -s demo_home.png demo_banner.png || cmp -s demo_banner.png demo_interstitial.png; then
  echo "two of the screenshots are the same" >&2
  exit 1
fi
