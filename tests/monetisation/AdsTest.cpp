/*
 * Exercises the ad facade from the game's calls down to the mediation service, and checks
 * callbacks, display conditions, log lines and analytics events. ZentilSauce passes calls to ad
 * objects held by ZentilAds, one per ad type, which load and show through AdMediation and hear
 * back through its events. Nothing is loaded or shown until the test advances the ads, so tests
 * can look at the state between a request and its result. The clock used by the display conditions
 * is set separately with At. An ad unit has to be set before its type can be shown through the
 * facade.
 */
#include <gtest/gtest.h>

#include "FacadeFixture.h"
#include "engine/prefs/Prefs.h"
#include "monetisation/AdsManager.h"
#include "monetisation/ZentilSauce.h"
#include "monetisation/ads/AdsConstants.h"
#include "monetisation/ads/AdUnits.h"
#include "monetisation/ads/InterstitialAdDisplayConditions.h"
#include "monetisation/ads/ZentilAds.h"

namespace {

using engine::AdMediation;
using namespace Zentil::Internal::Ads;
using facadetest::At;

class AdsTest : public facadetest::FacadeFixture {};

// What AreConditionsMet answers at a time, with games played since the last interstitial.
struct Ask {
  double at;
  // The count to reach, not a number to add. Check plays games until it is met and cannot lower
  // it.
  int games;
  bool allowed;
  const char* line;  // the deciding log line
};

void Check(InterstitialAdDisplayConditions& conditions, const Ask& ask, const testsupport::LogLines& logLines) {
  facadetest::At(ask.at);
  while (conditions.gamesPlayedSinceLastInterstitial() < ask.games) conditions.GamePlayed();
  // Only lines logged after this point are searched, so the same text from an earlier question
  // cannot satisfy this one.
  const size_t before = logLines.size();
  EXPECT_EQ(conditions.AreConditionsMet(), ask.allowed) << "at " << ask.at << " s after " << ask.games << " games";
  const std::vector<std::string> lines = logLines.lines();
  bool said = false;
  for (size_t i = before; i < lines.size(); ++i) said = said || lines[i].find(ask.line) != std::string::npos;
  EXPECT_TRUE(said) << "at " << ask.at << " s: no line with \"" << ask.line << "\"";
}

// The arguments are the first delay, the delay between ads and the number of games. The first
// delay is inclusive: 30 s is refused and 60 s allowed. After that either limit is enough: three
// games allow an ad at 100 s although only 25 s have passed, and at 135 s the time limit is met
// exactly.
TEST_F(AdsTest, AFreshInstallWaitsTheFirstDelayThenTimeOrGamesAllow) {
  InterstitialAdDisplayConditions conditions(60, 60, 3);
  EXPECT_FALSE(conditions.firstInterstitialDisplayed());
  EXPECT_TRUE(engine::Prefs::HasKey(InterstitialAdDisplayConditions::PrefsFirstAppLaunch)) << "written at once";
  Check(conditions, {30, 0, false, "Not showing interstitial (only played 30s / 60s before first interstitial)."}, logLines);
  Check(conditions, {60, 0, true, "Showing first interstitial after 60s / 60s"}, logLines);
  At(75);
  // The ad is recorded at 75 s, so the next wait counts from there and not from the 60 s at which
  // it was allowed: 100 - 75 = 25.
  conditions.InterstitialDisplayed();
  EXPECT_FLOAT_EQ(conditions.lastInterstitialTime(), 75.0f);
  Check(conditions, {100, 1, false, "Conditions are not met, not showing an interstitial."}, logLines);
  EXPECT_EQ(LinesWith("Time since last interstitial ad : 25s / 60s"), 1);
  EXPECT_EQ(LinesWith("Games played since last interstitial ad : 1 / 3"), 1);
  Check(conditions, {100, 3, true, "Games played since last interstitial is OK to display a new one."}, logLines);
  Check(conditions, {135, 3, true, "Time since last interstitial is OK to display a new one."}, logLines);
}

TEST_F(AdsTest, ALaterRunOfTheSameInstallAllowsOnceTimePlusOneReachesTheDelay) {
  { InterstitialAdDisplayConditions firstRun(60, 60, 3); }
  StartApp();  // the same data folder, a new run from time 0
  // The first run stored its launch, so this one counts the first interstitial as displayed
  // although none was, and the first delay no longer applies.
  InterstitialAdDisplayConditions conditions(60, 60, 3);
  EXPECT_TRUE(conditions.firstInterstitialDisplayed());
  // The last time starts at -1, which puts one second on top of the running time: at 58 s the wait
  // is 58 + 1 = 59 and refused, at 59 s it is 60 and allowed.
  EXPECT_FLOAT_EQ(conditions.lastInterstitialTime(), -1.0f);
  Check(conditions, {58, 0, false, "Time since last interstitial ad : 59s / 60s"}, logLines);
  Check(conditions, {59, 0, true, "Time since last interstitial is OK to display a new one."}, logLines);
}

TEST_F(AdsTest, ConditionsDescribeThemselves) {
  EXPECT_EQ(InterstitialAdDisplayConditions().ToString(),
            "Interstitial display conditions = 60s before the first interstitial, 60s OR 3 max games between two "
            "interstitial ads.");
  ZentilSauce::SetInterstitialAdsDisplayConditions(10, 20, 4);
  EXPECT_EQ(LinesWith("Setting interstitial ad display conditions to : 10s before the first interstitial, 20s OR 4 "
                      "max games between two interstitial ads."),
            1);
}

// The game waits for these callbacks before it goes on, so a show that cannot happen must still
// answer: the interstitial calls back plainly and the video reports false.
TEST_F(AdsTest, WithoutAnAdUnitEveryShowCallsBackAtOnceAndOnlyOnce) {
  StartAds();
  int interstitials = 0;
  std::vector<bool> videos;
  ZentilSauce::ShowInterstitial(InterstitialAdPlacement::None, [&] { ++interstitials; });
  ZentilSauce::ShowRewardedVideo(RewardVideoPlacement::FreeGetDiamond, [&](bool rewarded) { videos.push_back(rewarded); });
  // Time passes after the answers so that a late second callback would be counted.
  AdvanceAds(10.0f);
  EXPECT_EQ(interstitials, 1);
  EXPECT_EQ(videos, std::vector<bool>{false});
  EXPECT_EQ(LinesWith("No registered interstitial ad unit."), 1);
  EXPECT_EQ(LinesWith("No Displaying an interstitial ad ... onComplete"), 1);
  EXPECT_EQ(LinesWith("No registered rewarded video ad unit."), 1);
  EXPECT_FALSE(ZentilSauce::IsInterstitialAvailable());
  EXPECT_FALSE(ZentilSauce::IsRewardedVideoAvailable());
  ZentilSauce::ShowBanner([] { FAIL() << "no banner without a unit"; });
  ZentilSauce::HideBanner();
  ZentilSauce::ResetInterstitialAd();
  EXPECT_EQ(ZentilAds::interstitialAdDisplayConditions(), nullptr) << "nothing to reset without an interstitial";
  // Creating the conditions writes this key at once, so its absence confirms that none were
  // created along the way.
  EXPECT_FALSE(engine::Prefs::HasKey(InterstitialAdDisplayConditions::PrefsFirstAppLaunch));
}

// The callback has two routes. A refused show calls back at once, so the game is not held up; an
// accepted one calls back after the ad has closed.
TEST_F(AdsTest, AnInterstitialShownResetsTheConditionsThenCallsBackAndLoadsTheNext) {
  StartAds();
  StartAnalytics();
  ZentilSauce::SetInterstitialAdsDisplayConditions(60, 60, 3);
  ZentilSauce::SetAdUnit(AdUnitType::Interstitial, "inter-1");
  AdvanceAds();
  ASSERT_TRUE(ZentilSauce::IsInterstitialAvailable());
  int completed = 0;
  At(20);
  ZentilSauce::ShowInterstitial(InterstitialAdPlacement::None, [&] { ++completed; });
  EXPECT_EQ(completed, 1) << "refused by the first delay";
  At(61);
  // Gives the game counter a value of 1, so that finding 0 after the ad proves a reset.
  ZentilSauce::OnGameFinished(1, true);
  ZentilSauce::ShowInterstitial(InterstitialAdPlacement::None, [&] { ++completed; });
  AdvanceAds();
  EXPECT_TRUE(AdMediation::IsShowingAd());
  EXPECT_EQ(completed, 1) << "not while it plays";
  // The clock moves between opening and closing. The recorded time is 63, the moment of closing,
  // and not 61, when the ad was asked for.
  At(63);
  AdvanceAds(2.0f);  // played; headless it closes itself
  EXPECT_EQ(completed, 2);
  const InterstitialAdDisplayConditions* conditions = ZentilAds::interstitialAdDisplayConditions();
  EXPECT_EQ(conditions->gamesPlayedSinceLastInterstitial(), 0);
  EXPECT_FLOAT_EQ(conditions->lastInterstitialTime(), 63.0f);
  AdvanceAds();
  EXPECT_TRUE(ZentilSauce::IsInterstitialAvailable()) << "the next one loaded";
  // Two shows were requested but one line is expected, because the refused request does not reach
  // the display step.
  EXPECT_EQ(LinesWith("ZentilAds: Displaying an interstitial ad ..."), 1);
  EXPECT_EQ(LinesWith("TrackCustomEvent : EventName : Interstitial Success : Eventkey : Placement : EventValue : None"), 1);
  const std::vector<std::string> events = AnalyticsTexts();
  EXPECT_NE(std::find(events.begin(), events.end(), "design Ads:Interstitial:Success"), events.end());
}

// With a first delay of 0 the conditions allow the show, so the failure comes from the mediation
// service. The game still gets its callback, and the wait starts again as if an ad had been seen:
// no games counted and the last time at 30 s.
TEST_F(AdsTest, AFailedShowResetsTheConditionsExactlyLikeAShownOne) {
  StartAds();
  StartAnalytics();
  ZentilSauce::SetInterstitialAdsDisplayConditions(0, 60, 3);
  ZentilSauce::SetAdUnit(AdUnitType::Interstitial, "inter-1");
  AdvanceAds();
  for (int i = 0; i < 2; ++i) ZentilSauce::OnGameFinished(1, false);
  // A video on screen makes the interstitial's show fail.
  AdMediation::ShowRewardedVideo();
  AdvanceAds();
  At(30);
  int completed = 0;
  ZentilSauce::ShowInterstitial(InterstitialAdPlacement::None, [&] { ++completed; });
  AdvanceAds();
  EXPECT_EQ(completed, 1);
  const InterstitialAdDisplayConditions* conditions = ZentilAds::interstitialAdDisplayConditions();
  EXPECT_TRUE(conditions->firstInterstitialDisplayed());
  EXPECT_EQ(conditions->gamesPlayedSinceLastInterstitial(), 0);
  EXPECT_FLOAT_EQ(conditions->lastInterstitialTime(), 30.0f);
  const std::vector<std::string> events = AnalyticsTexts();
  EXPECT_NE(std::find(events.begin(), events.end(), "design Ads:Interstitial:Fail"), events.end());
  EXPECT_EQ(LinesWith("TrackCustomEvent : EventName : Interstitial Failure"), 1);
}

// Setting an ad unit does not create conditions. The first finished game does, with the default
// limits, and that game is itself counted. The reset afterwards uses the same conditions, so the
// notice about defaults is logged once.
TEST_F(AdsTest, AGameCountedOrAResetBeforeAnyConditionsUsesTheDefaults) {
  StartAds();
  ZentilSauce::SetAdUnit(AdUnitType::Interstitial, "inter-1");
  ZentilSauce::OnGameFinished(3, true);
  ASSERT_NE(ZentilAds::interstitialAdDisplayConditions(), nullptr);
  EXPECT_EQ(ZentilAds::interstitialAdDisplayConditions()->gamesPlayedSinceLastInterstitial(), 1);
  EXPECT_EQ(LinesWith("using the defaults"), 1);
  At(5);
  ZentilSauce::ResetInterstitialAd();
  // A reset moves the last interstitial time to the present, so the full delay has to pass again.
  EXPECT_FLOAT_EQ(ZentilAds::interstitialAdDisplayConditions()->lastInterstitialTime(), 5.0f);
}

// Success is reported to analytics when the show is requested, before any time has passed. The
// callback comes later, with the reward, so for a while the event exists and the results are still
// empty.
TEST_F(AdsTest, ARewardedVideoPaysTrueOnItsRewardAndReportsItsPlacementBeforeIt) {
  StartAds();
  StartAnalytics();
  ZentilSauce::SetAdUnit(AdUnitType::RewardedVideo, "video-1");
  AdvanceAds();
  ASSERT_TRUE(ZentilSauce::IsRewardedVideoAvailable());
  std::vector<bool> results;
  ZentilSauce::ShowRewardedVideo(RewardVideoPlacement::FreeGetDiamond, [&](bool r) { results.push_back(r); },
                                 AdsConstants::REWARDVIDEO_LOCATION_GETDIAMOND);
  EXPECT_EQ(AnalyticsTexts(), std::vector<std::string>{"design Ads:RewardedVideo:Success"});
  EXPECT_EQ(LinesWith("TrackCustomEvent : EventName : RewardedVideo Success : Eventkey : Placement : EventValue : "
                      "FreeGetDiamond"),
            1);
  AdvanceAds();
  EXPECT_TRUE(results.empty());
  // The first advance opens the video, and these two seconds let it play to its reward.
  AdvanceAds(2.0f);
  EXPECT_EQ(results, std::vector<bool>{true});
}

// Closing without a reward leaves the callback pending. A new show must then replace it instead of
// adding to it, or an old request would be paid by a later video.
TEST_F(AdsTest, AVideoClosedWithoutRewardCallsNothingAndTheNextShowReplacesThePendingCallback) {
  StartAds();
  ZentilSauce::SetAdUnit(AdUnitType::RewardedVideo, "video-1");
  AdvanceAds();
  std::vector<std::string> heard;
  ZentilSauce::ShowRewardedVideo(RewardVideoPlacement::None, [&](bool r) { heard.push_back(r ? "first true" : "first false"); });
  AdvanceAds();
  AdMediation::events().rewardedClosed.Invoke();  // the player closed it early
  EXPECT_TRUE(heard.empty());
  AdvanceAds(2.0f);  // the stand-in's own video ends; the next one loads
  // The first video was closed by hand but still runs to its end in the mediation service, and
  // whatever it reports is not part of this test.
  heard.clear();
  AdvanceAds();
  ASSERT_TRUE(ZentilSauce::IsRewardedVideoAvailable());
  // Plants a leftover callback. If the next show chained callbacks, "stale" would be heard beside
  // "second true".
  ZentilAds::rewardedVideoAd()->OnComplete = [&](bool) { heard.push_back("stale"); };
  ZentilSauce::ShowRewardedVideo(RewardVideoPlacement::None, [&](bool r) { heard.push_back(r ? "second true" : "second false"); });
  AdvanceAds();
  AdvanceAds(2.0f);
  EXPECT_EQ(heard, std::vector<std::string>{"second true"});
}

TEST_F(AdsTest, AFailedVideoShowCallsBackFalse) {
  StartAds();
  ZentilSauce::SetAdUnit(AdUnitType::RewardedVideo, "video-1");
  AdvanceAds();
  std::vector<bool> results;
  // The first show goes directly to the mediation service and keeps the screen busy. The callback
  // is attached after it, so the single false comes from the second show.
  AdMediation::ShowRewardedVideo();
  AdvanceAds();
  ZentilAds::rewardedVideoAd()->OnComplete = [&](bool r) { results.push_back(r); };
  AdMediation::ShowRewardedVideo();  // busy: it fails
  AdvanceAds();
  EXPECT_EQ(results, std::vector<bool>{false});
}

TEST_F(AdsTest, UserRequestedAdsAskAboutCappingOnlyForANamedLocation) {
  engine::AdMediationSettings settings;
  settings.loadDelay = 0.0f;
  // One show is allowed at this location. Names missing from the list have no cap, which is why
  // "other" is still accepted at the end.
  settings.placementCaps = {{AdsConstants::REWARDVIDEO_LOCATION_GETDIAMOND, 1}};
  AdMediation::SetSettings(settings);
  ASSERT_TRUE(AdMediation::Init("test-key"));
  AdvanceAds();
  EXPECT_TRUE(AdsManager::CanShowUserRequestedAd(""));
  EXPECT_TRUE(AdsManager::CanShowUserRequestedAd(AdsConstants::REWARDVIDEO_LOCATION_GETDIAMOND));
  AdMediation::ShowRewardedVideo(AdsConstants::REWARDVIDEO_LOCATION_GETDIAMOND);
  // First the video plays to its end, then a further step loads the next one. With a video ready
  // again, the refusal below is due to the cap and not to an empty slot.
  AdvanceAds(settings.adLength);
  AdvanceAds();
  ASSERT_TRUE(AdsManager::IsRewardedVideoAvailable());
  EXPECT_FALSE(AdsManager::CanShowUserRequestedAd(AdsConstants::REWARDVIDEO_LOCATION_GETDIAMOND)) << "capped after one";
  EXPECT_TRUE(AdsManager::CanShowUserRequestedAd("")) << "an empty location is never capped";
  EXPECT_TRUE(AdsManager::CanShowUserRequestedAd("other"));
  EXPECT_FALSE(AdsManager::IsVideoReady()) << "the facade has no video unit; the mediation service has a video";
}

// With a fill rate of 0 each load fails after its delay of one second. The failed banner starts
// the next load at once, so three steps of one second give three failures.
TEST_F(AdsTest, ABannerCallsBackOnceShownAndLoadsAgainAfterEachFailure) {
  engine::AdMediationSettings settings;
  settings.loadDelay = 1.0f;
  settings.fillRate = 0.0f;
  AdMediation::SetSettings(settings);
  ASSERT_TRUE(AdMediation::Init("test-key"));
  ZentilSauce::SetAdUnit(AdUnitType::Banner, "banner-1");
  int failed = 0;
  ZentilAds::bannerAd()->OnAdFailed = [&] { ++failed; };
  ZentilSauce::ShowBanner([] { FAIL() << "nothing shown while nothing fills"; });
  for (int i = 0; i < 3; ++i) AdvanceAds(1.0f);
  EXPECT_EQ(failed, 3) << "each failure loads again at once";

  settings.fillRate = 1.0f;
  AdMediation::SetSettings(settings);
  // The new unit replaces the banner object, and the callback that would fail the test goes with
  // the old one.
  ZentilSauce::SetAdUnit(AdUnitType::Banner, "banner-2");
  EXPECT_EQ(LinesWith("Destroying banner for ad unit banner-1"), 1);
  int shown = 0;
  ZentilSauce::ShowBanner([&] { ++shown; });
  // Adding 10 instead of 1 shows which callbacks ran: both once give 11, while a missing or
  // repeated one gives another sum, such as 1, 10, 12 or 21.
  ZentilSauce::ShowBanner([&] { shown += 10; });
  AdvanceAds(1.0f);
  // A further second after the banner is up, in which a repeated callback would change the sum.
  AdvanceAds(1.0f);
  EXPECT_EQ(shown, 11) << "both chained callbacks, once each";
  EXPECT_TRUE(AdMediation::IsBannerVisible());
  ZentilSauce::HideBanner();
  EXPECT_FALSE(AdMediation::IsBannerVisible());
  EXPECT_NE(ZentilAds::bannerAd(), nullptr) << "hidden, not dropped";
}

// There is one ad object per type. Setting a second unit destroys the first object before its
// successor is used, and the log names both.
TEST_F(AdsTest, ANewUnitReplacesTheOldObjectOfItsType) {
  StartAds();
  ZentilSauce::SetAdUnit(AdUnitType::Interstitial, "inter-1");
  ZentilSauce::SetAdUnit(AdUnitType::Interstitial, "inter-2");
  EXPECT_EQ(ZentilAds::interstitialAd()->adUnit(), "inter-2");
  EXPECT_EQ(LinesWith("SetAdUnit : Interstitial; adUnit : inter-2"), 1);
  EXPECT_EQ(LinesWith("Destroying interstitial for ad unit inter-1"), 1);
  EXPECT_EQ(LinesWith("Creating an interstitial for ad unit inter-2"), 1);
  // 7 is outside the named types. The facade accepts it and treats it as a rewarded video instead
  // of rejecting it.
  ZentilSauce::SetAdUnit(static_cast<AdUnitType>(7), "video-1");
  EXPECT_EQ(ZentilAds::rewardedVideoAd()->adUnit(), "video-1") << "any other type is a rewarded video";
}

// Constructing the object is enough to write the lines, so the test calls no method on it.
TEST_F(AdsTest, AdUnitsLogTheirThreeUnits) {
  AdUnits units("b", "i", "r");
  EXPECT_EQ(LinesWith("BannerAdUnit :b"), 1);
  EXPECT_EQ(LinesWith("InterstitialAdUnit :i"), 1);
  EXPECT_EQ(LinesWith("RewardedVideoAdUnit :r"), 1);
}

}  // namespace
