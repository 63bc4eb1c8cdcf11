/*
 * Plays the reward box through the game's real scene and checks it from several sides: the panels
 * on screen, the client's balance, what an observer hears, the rows in the backend's database and
 * the names in the event log. A test starts the game with its own gate intervals, then passes
 * levels, clicks and lets simulated time run. The client's balance and the service's are separate:
 * the client decides whether a box may show, the service whether a booking is paid, and several
 * tests zero the client's copy to pull the two apart. Opening a box has to be followed by a
 * settling wait, because the backend answers from its own thread.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BoxFixture.h"
#include "engine/ui/Image.h"
#include "rewardsdk/services/Ad.h"
#include "rewardsdk/ui/ZTArchiveManager.h"
#include "rewardsdk/ui/ZTWithdrawView.h"
#include "rewardsdk/ui/MoneyPanel.h"
#include "engine/render/Camera.h"
#include "game/PlayerController.h"
#include "ui/UIManager.h"
#include "engine/platform/EventLog.h"
#include "engine/platform/PushAnalytics.h"

namespace {

using boxtest::BoxFixture;
using boxtest::Observer;
using boxtest::Settings;

// The names the event tracker wrote to the app's event log, in order.
std::vector<std::string> TrackedNames() {
  // Events still queued would be missing from the file, so they are written out before it is read.
  engine::PushAnalytics::Flush();
  std::vector<std::string> names;
  for (const auto& line : engine::EventLog::ReadLines(engine::PushAnalytics::File())) {
    // A line without an "event" entry yields an empty name, which the prefix test below drops.
    const std::string name = line.value("event", "");
    // A match at position 0 means the name starts with the prefix. Events with other prefixes are
    // left out, so that a test can compare a whole run of names.
    if (name.rfind("Game_", 0) == 0 || name.rfind("Menu_", 0) == 0) names.push_back(name);
  }
  return names;
}

// Both intervals are 600 s, so the gate stays closed for the whole test. The first box can only
// come from the zero balance, and once 0.25 is credited the same trigger is turned away.
TEST_F(BoxFixture, ANewPlayerIsOfferedABoxAtEveryPassUntilTheFirstIsOpened) {
  StartGame(Settings(600, 600));
  EXPECT_FALSE(box().gateOpen());
  auto observer = std::make_shared<Observer>();
  ZTBoxView::Triggered(observer);
  EXPECT_TRUE(Active(box().waitPanel)) << "balance 0 and nothing pending: the closed gate does not matter";
  EXPECT_EQ(observer->shown, 1);
  OpenBox();
  EXPECT_EQ(observer->opened, 1);
  EXPECT_FLOAT_EQ(ZTGlobalData::moneyAmount, 0.25f);
  EXPECT_EQ(Text(box().smallAccountText), "$0.25");
  EXPECT_EQ(Text(box().accountPanelAccountText), "$0.25");
  EXPECT_EQ(Text(box().accountText), "$0.25");
  EXPECT_EQ(Text(box().awardText), "$0.25");
  // The database counts in hundredths: 0.25 is stored as 25.
  EXPECT_EQ(Query("SELECT hundredths FROM balances WHERE asset_type = 8"), 25) << "booked with the service";

  Click(box().openCloseBtn);
  EXPECT_FALSE(Active(box().redPanel));
  ZTBoxView::Triggered(observer);
  EXPECT_FALSE(Active(box().redPanel)) << "a balance above 0 waits for the gate";
  // Reading the last element of an empty vector is undefined, so the test must stop here if
  // nothing was heard.
  ASSERT_FALSE(observer->failed.empty());
  EXPECT_EQ(observer->failed.back(), ZTRedDismissReason::TimeNoYet);
}

// The two intervals differ to show which one rules: after an opened box it is the 20 s, as with
// 600 s the gate would still be closed at the end. The pass some 18 s after the opening comes too
// early; 3 s more bring it past 20.
TEST_F(BoxFixture, AfterAnOpenedBoxTheNextComesOnceNormalIntervalHasPassed) {
  StartGame(Settings(20, 600));
  PassLevel();
  OpenBox();
  Click(box().openCloseBtn);
  Seconds(18.0f);
  PassLevel();
  EXPECT_FALSE(Active(box().redPanel));
  Seconds(3.0f);
  EXPECT_TRUE(box().gateOpen());
  PassLevel();
  EXPECT_TRUE(Offered() || Active(box().waitPanel));
  EXPECT_EQ(Text(box().awardText), "$0.25") << "the amount the booking's answer offers";
}

// Here the unclaimed interval is the short one, 20 s against 600 s, so a gate that opens within
// this test must be running on it.
TEST_F(BoxFixture, ABoxClosedUnopenedWaitsOnTheFloatingButtonAndLaterBoxesFlyIntoIt) {
  StartGame(Settings(600, 20));
  PassLevel();
  OpenBox();  // a balance above 0, so the gate decides from now on
  Click(box().openCloseBtn);
  ZTGlobalData::moneyAmount = 0.0f;  // as a new player again: the next trigger is let through
  auto observer = std::make_shared<Observer>();
  ZTBoxView::Triggered(observer);
  // Lets the pop-in finish before the close button is pressed.
  Seconds(0.6f);
  Click(box().waitCloseBtn);
  EXPECT_TRUE(ZTArchiveManager::WaitRed());
  ASSERT_EQ(observer->destroyed.size(), 1u);
  EXPECT_EQ(observer->destroyed[0], ZTRedDismissReason::UserClose);
  EXPECT_TRUE(Active(box().smallWaitPanel));
  EXPECT_FALSE(Active(box().smallOpenPanel));
  Seconds(0.6f);
  EXPECT_FALSE(Active(box().redPanel)) << "it shrank into the floating button";

  // About 11 s have gone by since the box was shown, short of the 20 s. The client's balance is
  // still 0, yet the trigger is refused: a zero balance helps only while no box is pending.
  Seconds(10.0f);
  auto passer = std::make_shared<Observer>();
  ZTBoxView::Triggered(passer);
  EXPECT_FALSE(Active(box().redPanel)) << "pending: the gate runs on unclaimedInterval";
  // Together with the earlier wait this makes about 22 s, so the gate has opened.
  Seconds(11.0f);
  ZTBoxView::Triggered(passer);
  EXPECT_TRUE(Active(box().waitPanel));
  EXPECT_FALSE(Active(box().waitOpenBtn)) << "a passing box cannot be opened";
  EXPECT_FALSE(box().gateOpen()) << "the pass restarts the gate";
  // Long enough for the passing box to grow, fly off and report its end.
  Seconds(1.6f);
  ASSERT_EQ(passer->destroyed.size(), 1u);
  EXPECT_EQ(passer->destroyed[0], ZTRedDismissReason::DeveloperClose);
  EXPECT_FALSE(Active(box().redPanel));
  EXPECT_TRUE(ZTArchiveManager::WaitRed()) << "the pending box stays";

  Click(box().smallRedBtn);
  Seconds(0.6f);
  ASSERT_TRUE(Offered()) << "the pending box opens again from the floating button";
  OpenBox();
  EXPECT_FALSE(ZTArchiveManager::WaitRed());
  EXPECT_TRUE(Active(box().smallOpenPanel));
  // The client's balance was zeroed above, so this is the credit of the pending box alone, 0 +
  // 0.25, and not a sum with the first.
  EXPECT_EQ(Text(box().smallAccountText), "$0.25");
}

// A box passing by is no control: while it grows and flies off, presses reach what lies below it.
TEST_F(BoxFixture, ABoxPassingByLetsPressesThroughToNextAndToTheFloatingButton) {
  struct Case {
    const char* what;
    bool next;  // taps NEXT on the result screen; else the floating button
  } cases[] = {{"NEXT", true}, {"the floating button", false}};
  // Both cases lead up to the same moment, a box in mid-pass with another one pending, and differ
  // only in what is tapped then.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartGame(Settings(0, 0));
    PassLevel();
    Seconds(0.6f);
    Click(box().waitCloseBtn);  // pending from now on
    Seconds(0.6f);
    PassLevel();  // this box only passes by
    // Falls in the middle of the pass, when the passing box still covers part of the screen.
    Seconds(0.4f);
    ASSERT_TRUE(Active(box().redPanel)) << "the box is passing by";
    ASSERT_FALSE(Active(box().waitOpenBtn));
    if (c.next) {
      // Read before the tap and compared once the animation is over: the tap on NEXT must not
      // count the level up itself.
      const int level = GameManager::currentLevel;
      Click(Find("Canvas/LevelPassedUI/BtnNext"));
      EXPECT_TRUE(UIManager::Instance()->isNextLevelAnimationPlaying()) << "NEXT took the tap at once";
      Seconds(2.0f);
      EXPECT_EQ(GameManager::currentLevel, level);
      EXPECT_EQ(game().GetStatus(), GameStatus::Idle) << "the next level waits for its first press";
      EXPECT_FALSE(Active(box().redPanel)) << "the pass ran to its end";
    } else {
      Click(box().smallRedBtn);
      Seconds(0.6f);
      EXPECT_TRUE(Offered()) << "the pending box shows in place of the one passing by";
      // Outlasts what was left of the interrupted pass. If its end still ran, it would close the
      // panel that now shows the pending box.
      Seconds(2.0f);
      EXPECT_TRUE(Offered()) << "and the pass's end does not take it away";
      Click(box().waitCloseBtn);
      Seconds(0.6f);
      EXPECT_FALSE(Active(box().redPanel));
    }
    EXPECT_TRUE(ZTArchiveManager::WaitRed()) << "the pending box stays";
    // The fixture cleans up only after the whole test, so the loop does it between cases. The app
    // goes first, as it works on the data folder; deleting the folder keeps the first case's
    // balance and boxes out of the second.
    app.reset();
    engine::AdMediation::Shutdown();
    std::filesystem::remove_all(dataDir);
  }
}

// The service pays boxes a normal interval apart. A box the player opens sooner (here let through by a zero
// balance) is refused; the box takes that as a failed booking: nothing is paid, the offer reads 0, the next
// trigger fetches the offer again, and the same box pays once its time has come.
TEST_F(BoxFixture, ABoxBookedTooSoonIsRefusedAndComesBackWhenDue) {
  StartGame(Settings(60, 600));
  PassLevel();
  OpenBox();
  Click(box().openCloseBtn);
  ASSERT_EQ(Query("SELECT hundredths FROM balances WHERE asset_type = 8"), 25);

  // Changes the client's copy only; the service still holds 25 and remembers when it last paid.
  ZTGlobalData::moneyAmount = 0.0f;
  PassLevel();
  ASSERT_TRUE(Active(box().waitPanel));
  OpenBox();
  Click(box().openCloseBtn);
  EXPECT_EQ(Query("SELECT hundredths FROM balances WHERE asset_type = 8"), 25) << "refused: nothing paid";
  ASSERT_TRUE(ZTGlobalData::gameRedEnvelope);
  EXPECT_FLOAT_EQ(ZTGlobalData::gameRedEnvelope->award.amount, 0.0f);

  // Zeroed again because opening the refused box credited 0.25 locally, and with a balance the
  // closed gate would answer first, with TimeNoYet. This way the trigger gets as far as the empty
  // offer and fails with NetErr.
  ZTGlobalData::moneyAmount = 0.0f;
  auto observer = std::make_shared<Observer>();
  ZTBoxView::Triggered(observer);
  ASSERT_EQ(observer->failed.size(), 1u);
  EXPECT_EQ(observer->failed[0], ZTRedDismissReason::NetErr);
  EXPECT_EQ(observer->shown, 0);
  // The failed trigger has asked for the offer again; this waits for the answer.
  Settle();
  EXPECT_FLOAT_EQ(ZTGlobalData::gameRedEnvelope->award.amount, 0.25f) << "the envelope is on offer again";

  // More than the 60 s normal interval, so the service pays this time and its balance goes from 25
  // to 50.
  Seconds(61.0f);
  PassLevel();
  ASSERT_TRUE(Active(box().waitPanel));
  OpenBox();
  EXPECT_EQ(Query("SELECT hundredths FROM balances WHERE asset_type = 8"), 50);
}

// With both intervals 0 the gate cannot be the cause of the refusal; the open dialog is. The
// observer gets the same reason as for a closed gate, and the box already on offer neither closes
// nor becomes pending.
TEST_F(BoxFixture, ALevelPassedWhileADialogIsOpenIsRefusedAndChangesNothing) {
  StartGame(Settings());
  PassLevel();
  Seconds(0.6f);
  auto observer = std::make_shared<Observer>();
  ZTBoxView::Triggered(observer);
  ASSERT_EQ(observer->failed.size(), 1u);
  EXPECT_EQ(observer->failed[0], ZTRedDismissReason::TimeNoYet);
  EXPECT_EQ(observer->shown, 0);
  EXPECT_TRUE(Offered());
  EXPECT_FALSE(ZTArchiveManager::WaitRed());
}

TEST_F(BoxFixture, TheFloatingButtonOpensTheWalletSummaryAndItsWithdrawButtonTheWallet) {
  StartGame(Settings(600, 600));
  PassLevel();
  OpenBox();
  Click(box().openCloseBtn);
  Click(box().smallRedBtn);
  Seconds(0.6f);
  EXPECT_TRUE(Active(box().accountPanel));
  // The steps before the click have left names too, so only the last two are compared. The size
  // check comes first because stepping back two from the end needs two elements.
  const std::vector<std::string> names = TrackedNames();
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(names.end() - 2, names.end()),
            (std::vector<std::string>{"Game_Wallet_Show", "Game_Game_Wallet_Click"}));
  // 0.5 is the smaller of the two amounts the fixture offers, and still above the 0.25 held.
  EXPECT_EQ(Text(box().accountTipsText), "Reach $0.5 to cash out to PayPal");
  Click(box().accountWithdrawBtn);
  ASSERT_NE(ZTWithdrawView::Instance(), nullptr);
  // The button is still active under the wallet, so the click finds its centre; the press lands on
  // the wallet instead, and the summary must stay.
  Click(box().accountCloseBtn);
  EXPECT_TRUE(Active(box().accountPanel)) << "the wallet covers the summary";
  Seconds(0.4f);
  Click(Find("ZTCanvas/ZTWithdrawView/MoneyPanel/SafeArea/Header/BackBtn"));
  Seconds(0.4f);
  EXPECT_EQ(ZTWithdrawView::Instance(), nullptr) << "hiding the wallet ends the withdrawal view";
  Click(box().accountCloseBtn);
  EXPECT_FALSE(Active(box().redPanel));
}

// The backend asks for a video only once the device has one loaded: a box offered before the first video
// had loaded opens at once, and the one after it asks.
class VideoBoxTest : public BoxFixture {
 protected:
  // Ends with a box on screen that needs a video, and with the balance at that moment noted. It
  // expects a game started with videos required. The 1.5 s exceed the 1 s a video takes to load;
  // if the current offer dates from before that, its box is opened and closed to get a new offer.
  void OfferABoxWithAVideo() {
    Seconds(1.5f);
    if (!box().videoRequired()) {
      PassLevel();
      OpenBox();
      Click(box().openCloseBtn);
    }
    ASSERT_TRUE(box().videoRequired()) << "the backend asks for a video once one is loaded";
    PassLevel();
    Seconds(0.6f);
    ASSERT_TRUE(Offered());
    balanceBefore = ZTGlobalData::moneyAmount;
  }
  // Either 0 or 0.25, depending on whether a box without a video had to be opened first, so tests
  // compare against it and not against fixed amounts.
  float balanceBefore = 0.0f;
};

// The click only starts the video; the credit, the open panel and the report all follow its end.
// The 2.5 s cover the 2 s of playing, and settling then waits for the booking.
TEST_F(VideoBoxTest, ABoxThatAsksForAVideoOpensOnceTheVideoHasPaid) {
  StartGame(Settings(0, 0, true));
  OfferABoxWithAVideo();
  auto* clasp = box().waitOpenBtn->GetComponent<engine::Image>();
  EXPECT_EQ(clasp->sprite(), box().bigADBox);
  // Counted before the click, so that exactly one more row can be put down to this video.
  const long long statsBefore = Query("SELECT COUNT(*) FROM ad_stats WHERE video = 1");
  Click(box().waitOpenBtn);
  EXPECT_TRUE(engine::AdMediation::IsShowingAd());
  EXPECT_FALSE(ZTArchiveManager::WaitRed());
  EXPECT_FLOAT_EQ(ZTGlobalData::moneyAmount, balanceBefore) << "nothing before the video has paid";
  Seconds(2.5f);
  Settle();
  EXPECT_FLOAT_EQ(ZTGlobalData::moneyAmount, balanceBefore + 0.25f);
  EXPECT_TRUE(Active(box().openPanel));
  EXPECT_EQ(Query("SELECT COUNT(*) FROM ad_stats WHERE video = 1"), statsBefore + 1) << "the watched video is reported";
  // The four names must follow each other without a gap, but may stand anywhere in the log, as
  // other steps are tracked before them.
  const std::vector<std::string> names = TrackedNames();
  const std::vector<std::string> video = {"Game_Reward_Dlg_Click_Open", "Game_Reward_Dlg_Click_Adopen",
                                          "Game_Reward_Video_Suc", "Game_Reward_AdGot"};
  EXPECT_TRUE(std::search(names.begin(), names.end(), video.begin(), video.end()) != names.end());
}

TEST_F(VideoBoxTest, AVideoThatFailsLeavesTheBoxUpAndClosingItMakesItPending) {
  StartGame(Settings(0, 0, true), 1.0f);
  OfferABoxWithAVideo();
  // Another placement plays the one loaded video; the next needs a second to load.
  Ad::RewardVideo::Show("reward_gem");
  // The other placement's video plays for 1 s, and 0.1 s later the next one cannot have loaded
  // yet.
  Seconds(1.1f);
  ASSERT_FALSE(Ad::RewardVideo::HasRewardedVideo());
  Click(box().waitOpenBtn);
  EXPECT_EQ(Toast(), "Video Loading Failed,Please retry later.");
  EXPECT_TRUE(Offered()) << "the closed box stays for another try";
  EXPECT_FLOAT_EQ(ZTGlobalData::moneyAmount, balanceBefore);
  Click(box().waitCloseBtn);
  EXPECT_TRUE(ZTArchiveManager::WaitRed());
}

TEST_F(BoxFixture, ABookingTheServiceRefusesKeepsTheLocalCreditAndIsTracked) {
  StartGame(Settings(20, 20));
  PassLevel();
  OpenBox();
  Click(box().openCloseBtn);
  // A zero balance lets the next box through the client's gate; the service pays boxes 20 s apart only.
  ZTGlobalData::moneyAmount = 0.0f;
  PassLevel();
  ASSERT_TRUE(Active(box().waitPanel));
  OpenBox();
  // The client went from 0 to 0.25 with the second box, while the 25 in the database come from the
  // first. The equal figures are two different payments.
  EXPECT_FLOAT_EQ(ZTGlobalData::moneyAmount, 0.25f) << "the local credit stands";
  EXPECT_EQ(Text(box().smallAccountText), "$0.25");
  EXPECT_EQ(Query("SELECT hundredths FROM balances WHERE asset_type = 8"), 25) << "the service paid the first only";
  EXPECT_FALSE(box().videoRequired());
  EXPECT_FALSE(box().gateOpen()) << "the gate restarts after a refused booking too";
  const std::vector<std::string> names = TrackedNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "Game_RewardAdd_Error"), names.end());
}

// The flag is written straight to the archive, past the view, so it is the refresh that has to
// carry it over to the button.
TEST_F(BoxFixture, AStoredPendingBoxShowsOnTheFloatingButtonAfterARefresh) {
  StartGame(Settings(600, 600));
  EXPECT_TRUE(Active(box().smallOpenPanel));
  ZTArchiveManager::SetWaitRed(true);  // as a restart finds it
  box().Refresh();
  EXPECT_TRUE(Active(box().smallWaitPanel));
  EXPECT_FALSE(Active(box().smallOpenPanel));
}

}  // namespace

namespace {

using boxtest::BoxFixture;
using boxtest::Settings;

// Checks which presses get through to the board. The helper makes the gesture without checking
// anything; the tests read the game's status afterwards.
class TouchTest : public BoxFixture {
 protected:
  // A press on the collector's spot, dragged up the board and let go: what starts play on a bare board.
  void PressOnTheBoard() {
    engine::Camera* camera = engine::Camera::main();
    // Projecting the collector's position keeps the press on it whatever the camera shows.
    const engine::Vec2 at(camera->WorldToScreenPoint(game().player->transform().position()));
    engine::Input::PointerDown(0, at);
    app->Frame();
    // Ten moves of 30 pixels, a frame each, make a drag of 300 pixels; the release is at the same
    // height.
    for (int i = 1; i <= 10; ++i) {
      engine::Input::PointerMove(0, at + engine::Vec2(0.0f, 30.0f * static_cast<float>(i)));
      app->Frame();
    }
    engine::Input::PointerUp(0, at + engine::Vec2(0.0f, 300.0f));
    app->Frame();
  }
};

// The same gesture is tried over each reward screen and must leave the game idle. The last one, on
// a bare board, starts play, which shows that the gesture works and that the screens were what
// held it back.
TEST_F(TouchTest, PressesOnTheRewardScreensNeverReachTheBoard) {
  StartGame(Settings(600, 600));
  Click(box().smallRedBtn);
  EXPECT_EQ(game().GetStatus(), GameStatus::Idle) << "the floating button takes its press";
  Seconds(0.6f);
  ASSERT_TRUE(Active(box().accountPanel));
  PressOnTheBoard();
  EXPECT_EQ(game().GetStatus(), GameStatus::Idle) << "the overlay takes presses beside the summary";

  Click(box().accountWithdrawBtn);
  Seconds(0.4f);
  ASSERT_NE(ZTWithdrawView::Instance(), nullptr);
  PressOnTheBoard();
  EXPECT_EQ(game().GetStatus(), GameStatus::Idle) << "the wallet takes every press";
  Click(ZTWithdrawView::Instance()->moneyPanel->backObj);
  Seconds(0.4f);
  Click(box().accountCloseBtn);
  ASSERT_FALSE(Active(box().redPanel));

  ZTToastView::Show("A message over the board");
  engine::GameObject& toast = ZTToastView::Instance()->toast->gameObject();
  const engine::Vec2 at = *engine::RectTransform::ScreenCenterOf(toast);
  engine::Input::PointerDown(0, at);
  app->Frame();
  engine::Input::PointerUp(0, at);
  app->Frame();
  EXPECT_EQ(game().GetStatus(), GameStatus::Idle) << "a message showing takes its press";
  // Outlasts the message, which would otherwise still be in the way of the press.
  Seconds(2.5f);
  PressOnTheBoard();
  EXPECT_EQ(game().GetStatus(), GameStatus::Playing) << "with nothing of the SDK's up, the board plays";
}

}  // namespace

namespace {

using boxtest::BoxFixture;
using boxtest::Settings;

// Intervals of 0 keep the gate open at each pass, so it depends only on the pending box whether
// the next one is offered or flies by.
TEST_F(BoxFixture, EveryStepOfTheBoxIsTracked) {
  StartGame(Settings(0, 0));
  PassLevel();  // a box offered
  OpenBox();    // and opened at once
  Click(box().withdrawBtn);
  Seconds(0.4f);
  Click(ZTWithdrawView::Instance()->moneyPanel->backObj);
  Seconds(0.4f);
  Click(box().openCloseBtn);
  PassLevel();  // the next one closed unopened
  Seconds(0.6f);
  Click(box().waitCloseBtn);
  Seconds(0.6f);
  PassLevel();  // passes by into the floating button
  Seconds(1.6f);
  Click(box().smallRedBtn);  // the pending one again
  Seconds(0.6f);
  Click(box().waitCloseBtn);
  Seconds(0.6f);
  // The rows follow the steps above: the opened box, the wallet, the box closed unopened, the
  // passing one, and the pending one shown and closed again. "Click_Open" and "Click_open" are two
  // separate events, told apart by case.
  const std::vector<std::string> expected = {
      "Game_Reward_Dlg_Show", "Game_Reward_Dlg_Click_Open", "Game_Reward_Dlg_Click_open", "Game_Reward_FreeGot",
      "Menu_Cashout_Show", "Game_Wallet_Withdraw_Click",
      "Game_Reward_Dlg_Show", "Game_Reward_Dlg_Close_WithOutOpen",
      "Game_Reward_Dlg_Show", "Game_Reward_Dlg_Pass",
      "Game_Game_Wallet_Pending_Click", "Game_Reward_Dlg_Show", "Game_Reward_Dlg_Close_WithOutOpen",
  };
  // Compares the whole log, so an extra, missing or swapped event fails the test.
  EXPECT_EQ(TrackedNames(), expected);
}

}  // namespace
