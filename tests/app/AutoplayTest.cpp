#include <gtest/gtest.h>

#include "app/Autoplay.h"
#include "app/AutoplayBot.h"
#include "app/NextLevelBot.h"
#include "engine/input/Input.h"
#include "engine/net/Network.h"
#include "engine/platform/AdMediation.h"
#include "engine/platform/RateUsPopup.h"
#include "game/CoinManager.h"
#include "game/DataManager.h"
#include "tests/ui/HudFixture.h"

namespace {

class AutoplayTest : public hudtest::HudFixture {
 protected:
  void SetUp() override {
    HudFixture::SetUp();
    // Ads load only where the engine sees a network; the test does not depend on the machine's.
    engine::Network::SetReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  }
  void TearDown() override {
    engine::AdMediation::Shutdown();
    engine::RateUsPopup::Shutdown();
    engine::Network::SetReachabilityOverride(std::nullopt);
    HudFixture::TearDown();
  }
  // Frames until `done`, at most `seconds` of game time.
  bool SecondsUntil(const std::function<bool()>& done, float seconds) {
    for (int frame = 0; frame < static_cast<int>(seconds * 60.0f) && !done(); ++frame) app->Frame();
    return done();
  }
};

TEST_F(AutoplayTest, NextIsPressedAsAPlayerWouldSoTheCoinsReachTheCounterAndTheAdAndTheRatingPromptCome) {
  StartGame();
  hudtest::LogLines log;
  mosaic::StepTimes steps;
  const mosaic::AutoplayResult result = mosaic::RunAutoplay(*app, 5, 300.0, steps);
  ASSERT_TRUE(result.allPassed) << result.report.dump();
  EXPECT_EQ(GameManager::currentLevel, 6);
  EXPECT_EQ(game().GetStatus(), GameStatus::Idle) << "next was pressed after the last level too";
  EXPECT_EQ(hud().coinText->text(), std::to_string(CoinManager::Instance()->GetCoin()))
      << "the counter shows what the coins flew to";
  // The embedded backend's strategy begins at level 2: the new levels 2 and 3 ask for an interstitial.
  EXPECT_EQ(result.report["interstitials"], 2);
  EXPECT_EQ(result.report["rating_prompts"], 1) << "reaching level 5 asks for a rating";
  EXPECT_EQ(log.Count("Remind Button pressed"), 1);
}

TEST_F(AutoplayTest, APressTakenBackMidLevelIsMadeAgainAndTheLevelIsStillWon) {
  StartGame();
  app->scene().CreateObject("AutoplayBot")->AddComponent<mosaic::AutoplayBot>();
  ASSERT_TRUE(SecondsUntil([this] { return game().GetStatus() == GameStatus::Playing; }, 1.0f));
  RunSeconds(3.0f);
  ASSERT_TRUE(engine::Input::GetMouseButton(0));
  // What a window does when it loses focus.
  engine::Input::CancelPointers();
  app->Frame();
  EXPECT_FALSE(engine::Input::GetMouseButton(0));
  EXPECT_TRUE(SecondsUntil([] { return engine::Input::GetMouseButton(0); }, 0.1f)) << "the finger is put back";
  EXPECT_TRUE(SecondsUntil([this] { return game().GetStatus() == GameStatus::LevelPassed; }, 200.0f))
      << "the bot played on";
}

// On the clock, as in a window: the interstitial after next has a close button and the rating prompt is a
// modal, and the bot answers both with taps.
TEST_F(AutoplayTest, InAWindowTheBotClosesTheInterstitialAndAnswersTheRatingPromptWithTaps) {
  headless = false;
  StartGame([] {
    engine::AdMediationSettings settings;
    settings.loadDelay = 0.05f;
    settings.adLength = 0.3f;
    engine::AdMediation::SetSettings(settings);
  });
  hudtest::LogLines log;
  mosaic::NextLevelBot next(*app);
  ASSERT_TRUE(SecondsUntil([] { return engine::AdMediation::IsInterstitialReady(); }, 5.0f));
  PassLevel();
  ASSERT_TRUE(next.PressNext());
  EXPECT_EQ(GameManager::currentLevel, 2);
  EXPECT_EQ(next.interstitials(), 1);
  EXPECT_FALSE(engine::AdMediation::IsShowingAd()) << "on the clock an ad ends only through its close button";
  EXPECT_EQ(Find("AdOverlay"), nullptr);

  DataManager::SetLevel(4);
  game().Restart();
  PassLevel();
  ASSERT_TRUE(next.PressNext());
  EXPECT_EQ(GameManager::currentLevel, 5);
  EXPECT_FALSE(engine::RateUsPopup::IsShowing());
  EXPECT_EQ(next.ratingPrompts(), 1);
  EXPECT_EQ(log.Count("Remind Button pressed"), 1);
  EXPECT_EQ(next.interstitials(), 1) << "no interstitial at level 5";
}

}  // namespace
