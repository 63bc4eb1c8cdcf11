#include <gtest/gtest.h>

#include "BoxFixture.h"
#include "engine/ui/Image.h"
#include "rewardsdk/services/Ad.h"
#include "rewardsdk/ui/ZTArchiveManager.h"
#include "rewardsdk/ui/ZTWithdrawView.h"

namespace {

using boxtest::BoxFixture;
using boxtest::Observer;
using boxtest::Settings;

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
  EXPECT_EQ(Query("SELECT hundredths FROM balances WHERE asset_type = 8"), 25) << "booked with the service";

  Click(box().openCloseBtn);
  EXPECT_FALSE(Active(box().redPanel));
  ZTBoxView::Triggered(observer);
  EXPECT_FALSE(Active(box().redPanel)) << "a balance above 0 waits for the gate";
  ASSERT_FALSE(observer->failed.empty());
  EXPECT_EQ(observer->failed.back(), ZTRedDismissReason::TimeNoYet);
}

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

TEST_F(BoxFixture, ABoxClosedUnopenedWaitsOnTheFloatingButtonAndLaterBoxesFlyIntoIt) {
  StartGame(Settings(600, 20));
  PassLevel();
  OpenBox();  // a balance above 0, so the gate decides from now on
  Click(box().openCloseBtn);
  ZTGlobalData::moneyAmount = 0.0f;  // as a new player again: the next trigger is let through
  auto observer = std::make_shared<Observer>();
  ZTBoxView::Triggered(observer);
  Seconds(0.6f);
  Click(box().waitCloseBtn);
  EXPECT_TRUE(ZTArchiveManager::WaitRed());
  ASSERT_EQ(observer->destroyed.size(), 1u);
  EXPECT_EQ(observer->destroyed[0], ZTRedDismissReason::UserClose);
  EXPECT_TRUE(Active(box().smallWaitPanel));
  EXPECT_FALSE(Active(box().smallOpenPanel));
  Seconds(0.6f);
  EXPECT_FALSE(Active(box().redPanel)) << "it shrank into the floating button";

  Seconds(10.0f);
  auto passer = std::make_shared<Observer>();
  ZTBoxView::Triggered(passer);
  EXPECT_FALSE(Active(box().redPanel)) << "pending: the gate runs on unclaimedInterval";
  Seconds(11.0f);
  ZTBoxView::Triggered(passer);
  EXPECT_TRUE(Active(box().waitPanel));
  EXPECT_FALSE(Active(box().waitOpenBtn)) << "a passing box cannot be opened";
  EXPECT_FALSE(box().gateOpen()) << "the pass restarts the gate";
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
  EXPECT_EQ(Text(box().smallAccountText), "$0.25");
}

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
  EXPECT_EQ(Text(box().accountTipsText), "Reach $0.5 to cash out to PayPal");
  Click(box().accountWithdrawBtn);
  ASSERT_NE(ZTWithdrawView::Instance(), nullptr);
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
  float balanceBefore = 0.0f;
};

TEST_F(VideoBoxTest, ABoxThatAsksForAVideoOpensOnceTheVideoHasPaid) {
  StartGame(Settings(0, 0, true));
  OfferABoxWithAVideo();
  auto* clasp = box().waitOpenBtn->GetComponent<engine::Image>();
  EXPECT_EQ(clasp->sprite(), box().bigADBox);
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
}

TEST_F(VideoBoxTest, AVideoThatFailsLeavesTheBoxUpAndClosingItMakesItPending) {
  StartGame(Settings(0, 0, true), 1.0f);
  OfferABoxWithAVideo();
  // Another placement plays the one loaded video; the next needs a second to load.
  Ad::RewardVideo::Show("reward_gem");
  Seconds(1.1f);
  ASSERT_FALSE(Ad::RewardVideo::HasRewardedVideo());
  Click(box().waitOpenBtn);
  EXPECT_EQ(Toast(), "Video Loading Failed,Please retry later.");
  EXPECT_TRUE(Offered()) << "the closed box stays for another try";
  EXPECT_FLOAT_EQ(ZTGlobalData::moneyAmount, balanceBefore);
  Click(box().waitCloseBtn);
  EXPECT_TRUE(ZTArchiveManager::WaitRed());
}

TEST_F(BoxFixture, AStoredPendingBoxShowsOnTheFloatingButtonAfterARefresh) {
  StartGame(Settings(600, 600));
  EXPECT_TRUE(Active(box().smallOpenPanel));
  ZTArchiveManager::SetWaitRed(true);  // as a restart finds it
  box().Refresh();
  EXPECT_TRUE(Active(box().smallWaitPanel));
  EXPECT_FALSE(Active(box().smallOpenPanel));
}

}  // namespace
