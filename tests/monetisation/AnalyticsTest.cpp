/*
 * Checks what the facade's tracking calls leave behind: progression and design events in the
 * analytics file, a stored game counter, and log lines. The fixture starts the analytics service
 * before each test; a test then makes its calls and reads the results back as short texts or
 * counted log lines. The two records live differently: clearing the log lines leaves the events on
 * file, so a test with several rounds has to skip the events it has already seen. The rating tests
 * at the end use the popup service and the log instead of analytics events.
 */
#include <gtest/gtest.h>

#include "FacadeFixture.h"
#include "engine/platform/RateUsPopup.h"
#include "engine/prefs/Prefs.h"
#include "monetisation/ZentilAnalytics.h"
#include "monetisation/ZentilDataManager.h"
#include "monetisation/ZentilSauce.h"

namespace {

using engine::ProgressionStatus;
using ZentilInternal::ZentilAnalytics;
using ZentilInternal::ZentilDataManager;
using Texts = std::vector<std::string>;

class AnalyticsTest : public facadetest::FacadeFixture {
 protected:
  // The base step has to come first: it shuts the analytics service down and clears its settings,
  // so keys added before it would be lost.
  void SetUp() override {
    FacadeFixture::SetUp();
    StartAnalytics();
  }
};

TEST_F(AnalyticsTest, LevelNamesHaveAtLeastThreeDigits) {
  const std::pair<int, const char*> cases[] = {
      {1, "level_001"}, {7, "level_007"}, {42, "level_042"}, {100, "level_100"}, {1234, "level_1234"}};
  for (const auto& [level, name] : cases) EXPECT_EQ(ZentilAnalytics::LevelName(level), name);
}

TEST_F(AnalyticsTest, EachStartCountsAGameAndSendsAStartEvent) {
  for (int level : {1, 2, 3}) ZentilSauce::OnGameStarted(level);
  EXPECT_EQ(AnalyticsTexts(), (Texts{"start Game level_001", "start Game level_002", "start Game level_003"}));
  EXPECT_EQ(ZentilDataManager::GameCounut(), 3);
  // The default of -1 tells a missing key apart from a stored count.
  EXPECT_EQ(engine::Prefs::GetInt("game_count", -1), 3);
  StartApp();  // the counter persists across runs
  EXPECT_EQ(ZentilDataManager::GameCounut(), 3);
}

// Each finish sends the result and the current count; the counts 2, 5, 10, 100 and 1000 here add a
// GamesPlayed event, while 1, 6 and 50 do not. The milestone does not depend on winning: the case
// of 100 is a failed game.
TEST_F(AnalyticsTest, AFinishedGameReportsTheCounterAndItsMilestones) {
  struct Case {
    int count;
    bool complete;
    Texts events;
  } cases[] = {
      {1, true, {"complete Game level_009", "design GameCount 1"}},
      {2, true, {"complete Game level_009", "design GameCount 2", "design GamesPlayed:2"}},
      {5, true, {"complete Game level_009", "design GameCount 5", "design GamesPlayed:5"}},
      {6, false, {"fail Game level_009", "design GameCount 6"}},
      {10, true, {"complete Game level_009", "design GameCount 10", "design GamesPlayed:10"}},
      {50, true, {"complete Game level_009", "design GameCount 50"}},
      {100, false, {"fail Game level_009", "design GameCount 100", "design GamesPlayed:100"}},
      {1000, true, {"complete Game level_009", "design GameCount 1000", "design GamesPlayed:1000"}},
  };
  // Number of events already compared. The file keeps growing over the loop, so the second case,
  // for example, compares from index 2, after the two events of the first.
  size_t seen = 0;
  for (const Case& c : cases) {
    logLines.Clear();
    // Sets the counter directly, so a count of 1000 needs no thousand starts.
    ZentilDataManager::SetGameCounut(c.count);
    ZentilSauce::OnGameFinished(9, c.complete);
    const Texts all = AnalyticsTexts();
    EXPECT_EQ(Texts(all.begin() + static_cast<long>(seen), all.end()), c.events) << c.count << " games";
    seen = all.size();
    // Two events are the result and the count; a third is the milestone, which must also have its
    // own log line.
    const bool milestone = c.events.size() == 3;
    EXPECT_EQ(LinesWith("Sending " + std::to_string(c.count) + "_games_played event to Analytics."), milestone ? 1 : 0);
    EXPECT_EQ(ZentilDataManager::GameCounut(), c.count) << "a finished game does not count";
  }
}

TEST_F(AnalyticsTest, CustomEventsAreDesignEventsAndTheirPropertiesAreLoggedInOrder) {
  ZentilInternal::EventProperties properties = ZentilAnalytics::GetFBDefaultParam();
  EXPECT_TRUE(properties.empty());
  // The keys are deliberately not in alphabetical order, so the expected lines show that insertion
  // order is kept. The number and the bool are logged as the texts 12 and true.
  properties["Placement"] = "FreeGetDiamond";
  properties["Level"] = 12;
  properties["Boost"] = true;
  ZentilSauce::TrackCustomEvent("Shop:Open", properties);
  EXPECT_EQ(AnalyticsTexts(), Texts{"design Shop:Open"});
  std::vector<std::string> logged;
  for (const std::string& line : logLines.lines())
    if (line.find("TrackCustomEvent : EventName : Shop:Open") != std::string::npos) logged.push_back(line);
  EXPECT_EQ(logged, (Texts{"TrackCustomEvent : EventName : Shop:Open : Eventkey : Placement : EventValue : FreeGetDiamond",
                           "TrackCustomEvent : EventName : Shop:Open : Eventkey : Level : EventValue : 12",
                           "TrackCustomEvent : EventName : Shop:Open : Eventkey : Boost : EventValue : true"}));

  // Drops the three property lines from above, which would otherwise break the count of zero
  // below.
  logLines.Clear();
  ZentilSauce::TrackCustomEvent("Shop:Close");
  // This call adds no design event: the last one on file is still that of Shop:Close.
  ZentilAnalytics::TrackFacebookCustomEvent("Empty", ZentilAnalytics::GetFBDefaultParam());
  EXPECT_EQ(LinesWith("TrackCustomEvent"), 0) << "no properties, no lines";
  EXPECT_EQ(AnalyticsTexts().back(), "design Shop:Close");
}

TEST_F(AnalyticsTest, AdOutcomesBecomeDesignEventsWithTheirPlacementLogged) {
  using Zentil::Internal::Ads::AdUnitType;
  ZentilAnalytics::OnRvShown(Zentil::Internal::Ads::RewardVideoPlacement::FreeGetDiamond);
  ZentilAnalytics::OnFsShown(Zentil::Internal::Ads::InterstitialAdPlacement::None, true);
  ZentilAnalytics::OnFsShown(Zentil::Internal::Ads::InterstitialAdPlacement::None, false);
  // A banner has no type name in either record: the event is Ads:Success without a middle part,
  // and the log line has two spaces where the name would be.
  ZentilAnalytics::analyticsAds("Top", AdUnitType::Banner, true);
  EXPECT_EQ(AnalyticsTexts(), (Texts{"design Ads:RewardedVideo:Success", "design Ads:Interstitial:Success",
                                     "design Ads:Interstitial:Fail", "design Ads:Success"}));
  EXPECT_EQ(LinesWith("EventName : RewardedVideo Success : Eventkey : Placement : EventValue : FreeGetDiamond"), 1);
  EXPECT_EQ(LinesWith("EventName : Interstitial Failure : Eventkey : Placement : EventValue : None"), 1);
  EXPECT_EQ(LinesWith("EventName :  Success : Eventkey : Placement : EventValue : Top"), 1);
}

TEST_F(AnalyticsTest, ProgressionEventsMayCarryAScore) {
  ZentilAnalytics::NewProgressionEvent(ProgressionStatus::Complete, "level_004", 250);
  // Reads the raw JSON lines, because the short texts leave the score out.
  const auto events = AnalyticsLines();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["params"]["score"], 250);
}

TEST_F(AnalyticsTest, AttributionEventsDoNothing) {
  // Compares with the size before the calls, not with zero, since the analytics service starts
  // after the fixture has cleared the log.
  const size_t before = logLines.size();
  ZentilSauce::TrackAttributionCustomEvent("install");
  ZentilAnalytics::TrackAttributionCustomEvent("install");
  EXPECT_EQ(logLines.size(), before);
  EXPECT_TRUE(AnalyticsLines().empty());
}

TEST_F(AnalyticsTest, TheRatingPromptIsDueAtLevelsFiveAndTwentyFiveOnly) {
  std::vector<int> due;
  // Starts below zero and runs far past 25, so a rule such as every multiple of five would show up
  // as extra levels.
  for (int level = -1; level <= 1000; ++level)
    if (ZentilSauce::IsNeedRateUsApp(level)) due.push_back(level);
  EXPECT_EQ(due, (std::vector<int>{5, 25}));
}

TEST_F(AnalyticsTest, RatingAsksTheStoreRatingManagerAndItLogsTheAnswer) {
  // The fixture does not reset the popup service, so this test shuts it down itself, before and
  // after.
  engine::RateUsPopup::Shutdown();
  struct Case {
    engine::RateUsState answer;
    const char* line;
  } cases[] = {
      {engine::RateUsState::Rated, "Rate Button pressed"},
      {engine::RateUsState::RemindLater, "Remind Button pressed"},
      {engine::RateUsState::Declined, "Declined Button pressed"},
      {engine::RateUsState::Closed, nullptr},
  };
  for (const Case& c : cases) {
    logLines.Clear();
    engine::RateUsPopup::SetSettings({c.answer});
    ZentilSauce::RateUsApp();
    // Runs a frame between the request and the checks, so an answer delivered during the frame is
    // counted.
    app->Frame();
    // All three texts are checked for each answer, so a wrong extra line fails too. Closed has a
    // null line, which the check tests before comparing, and expects none of them.
    for (const char* line : {"Rate Button pressed", "Remind Button pressed", "Declined Button pressed"})
      EXPECT_EQ(LinesWith(line), c.line && std::string(line) == c.line ? 1 : 0) << line;
  }
  engine::RateUsPopup::Shutdown();
}

}  // namespace
