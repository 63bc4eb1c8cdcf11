/*
 * Tests the ad service on its own, without a game, by moving its clock by hand with Advance. The
 * service is static, so each test begins and ends with a shutdown, and Start applies the settings
 * before it initialises the service. Results are observed through event subscriptions whose
 * handlers write to local variables, and these must be removed before the variables go out of
 * scope.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../HudFixture.h"
#include "engine/platform/AdMediation.h"

namespace {

using engine::AdMediation;
using hudtest::LogLines;

class AdMediationTest : public ::testing::Test {
 protected:
  void SetUp() override { AdMediation::Shutdown(); }
  void TearDown() override { AdMediation::Shutdown(); }
  // The delays fixed here, 1 s to load and 2 s to play, are the steps that Fills and the rewarded
  // video test advance by.
  void Start(float fillRate, std::uint32_t seed) {
    engine::AdMediationSettings settings;
    settings.fillRate = fillRate;
    settings.loadDelay = 1.0f;
    settings.adLength = 2.0f;
    settings.seed = seed;
    AdMediation::SetSettings(settings);
    ASSERT_TRUE(AdMediation::Init("key"));
  }
  // Fifty interstitial loads in a row, each answered: true for a fill.
  std::vector<bool> Fills() {
    std::vector<bool> fills;
    auto ready = AdMediation::events().interstitialReady.Subscribe([&] { fills.push_back(true); });
    auto failed = AdMediation::events().interstitialLoadFailed.Subscribe([&](const engine::AdError&) { fills.push_back(false); });
    for (int i = 0; i < 50; ++i) {
      // Each round advances by exactly the load delay, which brings one answer. A filled ad is
      // then shown and played to its end, so that the next round can load again.
      AdMediation::LoadInterstitial();
      AdMediation::Advance(1.0f);
      if (AdMediation::IsInterstitialReady()) {
        AdMediation::ShowInterstitial();
        AdMediation::Advance(2.0f);
        AdMediation::Advance(0.0f);
      }
    }
    AdMediation::events().interstitialReady.Unsubscribe(ready);
    AdMediation::events().interstitialLoadFailed.Unsubscribe(failed);
    return fills;
  }
};

TEST_F(AdMediationTest, NoKeyNoAds) {
  LogLines log;
  EXPECT_FALSE(AdMediation::Init(""));
  EXPECT_FALSE(AdMediation::IsInitialized());
  EXPECT_EQ(log.Count("no app key"), 1);
}

TEST_F(AdMediationTest, FillsFollowTheRateAndRepeatUnderTheSameSeed) {
  Start(0.5f, 42);
  const std::vector<bool> first = Fills();
  // Shutting down and starting with the same seed begins the random sequence anew; without it the
  // second series would carry on from the first.
  AdMediation::Shutdown();
  Start(0.5f, 42);
  const std::vector<bool> again = Fills();
  ASSERT_EQ(first.size(), 50u);
  EXPECT_EQ(first, again);
  const auto filled = std::count(first.begin(), first.end(), true);
  // Half of 50 loads is 25; the wide bounds only rule out a rate that is ignored.
  EXPECT_GT(filled, 10);
  EXPECT_LT(filled, 40);
}

TEST_F(AdMediationTest, ARewardedVideoLoadsPlaysPaysAndLoadsTheNext) {
  Start(1.0f, 1);
  std::vector<std::string> seen;
  auto& e = AdMediation::events();
  std::vector<engine::Event<>::Id> ids;
  // The name is captured by value because it is a parameter of this lambda. The ids are stored in
  // call order, and the unsubscribing at the end relies on it: 0 opened, 1 ended, 2 closed.
  auto note = [&](engine::Event<>& event, const char* name) { ids.push_back(event.Subscribe([&seen, name] { seen.push_back(name); })); };
  note(e.rewardedOpened, "opened");
  note(e.rewardedEnded, "ended");
  note(e.rewardedClosed, "closed");
  auto rewarded = e.rewardedRewarded.Subscribe([&](const std::string&, int) { seen.push_back("rewarded"); });
  EXPECT_FALSE(AdMediation::IsRewardedVideoAvailable());
  AdMediation::Advance(1.0f);
  ASSERT_TRUE(AdMediation::IsRewardedVideoAvailable());
  AdMediation::ShowRewardedVideo();
  EXPECT_FALSE(AdMediation::IsRewardedVideoAvailable());
  AdMediation::ShowRewardedVideo();  // a second one while the first plays fails
  // 25 steps of 0.1 s make 2.5 s, past the 2 s video but short of the further second that the next
  // load needs.
  for (int i = 0; i < 25; ++i) AdMediation::Advance(0.1f);
  EXPECT_EQ(seen, (std::vector<std::string>{"opened", "ended", "rewarded", "closed"})) << "headless it closes itself";
  AdMediation::Advance(1.0f);
  EXPECT_TRUE(AdMediation::IsRewardedVideoAvailable()) << "the next one loads by itself";
  e.rewardedRewarded.Unsubscribe(rewarded);
  e.rewardedOpened.Unsubscribe(ids[0]);
  e.rewardedEnded.Unsubscribe(ids[1]);
  e.rewardedClosed.Unsubscribe(ids[2]);
}

TEST_F(AdMediationTest, BadSettingsAreLoggedAndKeepTheirDefaults) {
  LogLines log;
  // A rate of 1.5, a delay given as text and a negative seed each fall back to a default with one
  // log line, which makes three. The valid length of 3.0 is kept.
  const auto s = engine::AdMediationSettings::FromJson(
      nlohmann::json{{"fillRate", 1.5}, {"loadDelay", "soon"}, {"adLength", 3.0}, {"seed", -4}});
  EXPECT_EQ(s.fillRate, 1.0f);
  EXPECT_EQ(s.loadDelay, 1.0f);
  EXPECT_EQ(s.adLength, 3.0f);
  EXPECT_EQ(s.seed, 1u);
  EXPECT_EQ(log.Count("AdMediation settings"), 3);
}

}  // namespace
