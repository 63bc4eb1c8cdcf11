#!/usr/bin/env python3
"""Writes tests/app/money_path.script: the money path played by a player's taps and drags, on the small
test settings of the embedded backend (tests/app/small-backend.json: 0.25 dollars a box, a box at every
level, a one-time 0.50 cash-out, withdrawals settled five seconds after they are asked).

Level 1 is played by the autoplay bot's drags and its box opened; level 2 likewise, and its box closed
unopened: it waits on the floating button and is opened from there; then the balance of 0.50 is cashed out to
PayPal and the history shows the withdrawal under review, then settled. Regenerate after changing the reward
screens' object names:

    python3 tools/e2e/make_money_script.py
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import make_play_script as play  # noqa: E402

OUT = play.ROOT / "tests" / "app" / "money_path.script"

BOX = "ZTCanvas/ZTBoxView"
DIALOGS = BOX + "/RedPanel/SafeArea"
SMALL = BOX + "/SafeArea/SmallRedBtn"
WALLET = "ZTCanvas/ZTWithdrawView/MoneyPanel/SafeArea"
FORM = "ZTCanvas/ZTWithdrawView/WithdrawPanel/SafeArea"
HISTORY = "ZTCanvas/ZTWithdrawView/HistoryPanel/SafeArea"
TOAST = "ZTCanvas/ZTToastView/SafeArea/Toast/ContentText"
VIDEO_WAIT = 6  # a rewarded video plays five seconds, and closes itself in a run without a window


def play_level(number):
    """The level played by the autoplay bot's drags until it is passed: blind drags would pass it only as
    long as nothing in the physics, the board or the camera changes."""
    return [
        f"# Level {number} by the autoplay bot's drags.",
        "play-level",
        "wait 1",
        "expect Canvas/LevelPassedUI active true",
        f"expect-pref Level {number + 1}",
    ]


def main():
    lines = [
        "# The money path by taps and drags. Written by tools/e2e/make_money_script.py; run with",
        "# --backend-config tests/app/small-backend.json from a fresh data folder. Screenshots land in the",
        "# working folder: box.png, opened.png, wallet.png, form.png, history.png, history_settled.png.",
        "# The reward SDK sets itself up once the embedded backend has answered: its floating button shows. The",
        "# script's web answers come in lockstep with its frames, so that takes the same few frames in every run.",
        f"wait-for {SMALL} active true",
        "expect Canvas/MainUI active true",
        "wait 0.5",
        *play_level(1),
        "# The box of a new player comes with the first pass.",
        f"wait-for {DIALOGS}/WaitPanel/WaitOpenBtn active true",
        f"expect {SMALL}/SmallOpenPanel/SmallAccountText text $0.00",
        "screenshot box.png",
        f"click {DIALOGS}/WaitPanel/WaitOpenBtn",
        f"wait {VIDEO_WAIT}",
        f"expect {DIALOGS}/OpenPanel active true",
        f"expect {DIALOGS}/OpenPanel/Envelope/AwardText text $0.25",
        f"expect {DIALOGS}/OpenPanel/Envelope/AccountText text $0.25",
        f"expect {DIALOGS}/AccountPanel/AccountPanelAccountText text $0.25",
        f"expect {SMALL}/SmallOpenPanel/SmallAccountText text $0.25",
        "screenshot opened.png",
        f"click {DIALOGS}/OpenPanel/OpenCloseBtn",
        f"expect {BOX}/RedPanel active false",
        "click Canvas/LevelPassedUI/BtnNext",
        "wait 2.5",
        "expect Canvas/MainUI active true",
        "# Level 2 by the autoplay bot's drags.",
        "play-level",
        "expect Canvas/LevelPassedUI active true",
        "expect-pref Level 3",
        "# This one is closed unopened: it waits on the floating button.",
        f"wait-for {DIALOGS}/WaitPanel/WaitCloseBtn active true",
        f"click {DIALOGS}/WaitPanel/WaitCloseBtn",
        "wait 0.6",
        f"expect {BOX}/RedPanel active false",
        f"expect {SMALL}/SmallWaitPanel active true",
        "expect-pref ARCHIVE_RED_WAIT 1",
        "click Canvas/LevelPassedUI/BtnNext",
        "wait 2.5",
        f"click {SMALL}",
        "wait 0.6",
        f"expect {DIALOGS}/WaitPanel/WaitOpenBtn active true",
        f"click {DIALOGS}/WaitPanel/WaitOpenBtn",
        f"wait {VIDEO_WAIT}",
        f"expect {DIALOGS}/OpenPanel active true",
        "expect-pref ARCHIVE_RED_WAIT 0",
        f"expect {SMALL}/SmallOpenPanel/SmallAccountText text $0.50",
        "# Cash out the one-time 0.50 to PayPal.",
        f"click {DIALOGS}/OpenPanel/WithdrawBtn",
        "wait 0.5",
        f"expect {WALLET}/BalanceCard/AmountText text $0.50",
        f"expect {WALLET}/OptionsView/Options/WithdrawItem/AmountText text $ 0.5",
        "screenshot wallet.png",
        f"click {WALLET}/OptionsView/Options/WithdrawItem",
        "wait 0.5",
        f"expect {FORM}/TitleText text 0.5 USD PayPal account transfer",
        f"type {FORM}/Card/EmailInputField a@b.co",
        f"type {FORM}/Card/ConfirmInputField a@b.co",
        "screenshot form.png",
        f"click {FORM}/WithdrawBtn",
        "# The form slides away once the backend has taken the withdrawal.",
        "wait-for ZTCanvas/ZTWithdrawView/WithdrawPanel active false",
        f"expect {TOAST} text Successfully,Please wait 7 working days.",
        f"expect {WALLET}/BalanceCard/AmountText text $0.00",
        f"expect {WALLET}/OptionsView/Options/WithdrawItem/AmountText text $ 1",
        f"expect {SMALL}/SmallOpenPanel/SmallAccountText text $0.00",
        "wait 2",
        f"click {WALLET}/BalanceCard/HistoryBtn",
        f"wait-for {HISTORY}/ListView/List/HistoryItem active true",
        "wait 0.5",
        f"expect {HISTORY}/ListView/List/HistoryItem/TitleText text Cash out",
        f"expect {HISTORY}/ListView/List/HistoryItem/AmountText text + $0.5",
        f"expect {HISTORY}/TotalCard/AmountText text $0",
        "screenshot history.png",
        "# The backend settles it five seconds after it was asked.",
        f"click {HISTORY}/Header/BackBtn",
        "wait 4",
        f"click {WALLET}/BalanceCard/HistoryBtn",
        f"wait-for {HISTORY}/ListView/List/HistoryItem active true",
        "wait 0.5",
        f"expect {HISTORY}/TotalCard/AmountText text $0.5",
        "screenshot history_settled.png",
        "report",
    ]
    OUT.write_text("\n".join(lines) + "\n", encoding="utf-8")
    print(f"wrote {OUT.relative_to(play.ROOT)}: {sum(1 for l in lines if l.startswith('drag'))} drags")


if __name__ == "__main__":
    main()
