/*
 * Plays ad sessions against the mediation and compares two records of each: the funnel events
 * written to the event log and the callbacks the caller heard. The table test gives each case a
 * new app with its own fill rate, lets app time run between requests, then compares both records
 * as whole lists, so order, repeats and extra entries count. The later tests cover what the table
 * cannot: mediation events fired by hand, overlapping requests, a layer or mediation not started,
 * cache counts and a paused app.
 */
#include <gtest/gtest.h>

#include <map>

#include "rewardsdk/services/Ad.h"
#include "tests/rewardsdk/services/SdkFixture.h"

namespace {

using engine::AdMediation;

// One funnel event as read back from events.jsonl: name, status, error text and which request code it
// carries (0 for the first code seen in the case, 1 for the next one, ...).
struct Funnel {
  std::string event;
  std::string status;
  std::string error;
  // Real request codes differ from run to run, so rows are compared by this index instead.
  int code = 0;
  bool operator==(const Funnel&) const = default;
};

// GoogleTest prints rows through this operator when two funnels differ; without it a failure would
// show raw bytes.
std::ostream& operator<<(std::ostream& out, const Funnel& f) {
  return out << f.event << "/" << f.status << "/\"" << f.error << "\"/#" << f.code;
}

// Public: the cases of the table play on it.
class AdLayerTest : public sdktest::SdkFixture {
 public:
  // The log is removed after the new app exists and before the layer starts, so FunnelOf counts
  // from Ad::Init on. Removing a file that does not exist is no error.
  void StartAds(float fillRate) {
    ads.fillRate = fillRate;
    NewApp();
    std::filesystem::remove(dataDir / engine::PushAnalytics::kFileName);
    Ad::Init("test-ads");
  }

  // The funnel of one ad type, in order, its request codes numbered by first appearance.
  std::vector<Funnel> FunnelOf(const std::string& adType) {
    std::vector<Funnel> funnel;
    std::map<std::string, int> codes;
    for (const auto& line : Events()) {
      const auto& params = line["params"];
      // The event info is JSON text stored inside a JSON string, so it needs a parse of its own.
      const auto info = nlohmann::json::parse(params["eventInfo"].get<std::string>());
      // Other ad types are skipped before numbering, so a video's code never uses up an index in
      // an interstitial funnel.
      if (info["ad_type"] != adType) continue;
      EXPECT_EQ(info["ads_source"], "PS202004300001");
      EXPECT_EQ(params["eventId"], "");
      EXPECT_EQ(params["configVersionId"], "");
      const std::string code = info["requestCode"];
      EXPECT_EQ(code.size(), 36u) << code;
      // The map's size is read before the insertion, and emplace leaves a known code as it is.
      // Codes A, B, A therefore give 0, 1, 0.
      const int index = codes.emplace(code, static_cast<int>(codes.size())).first->second;
      funnel.push_back({line["event"], params["eventStatus"], params["errorMsg"], index});
    }
    return funnel;
  }

  // Builds a callback that appends a line such as "hide ins_passlevel" to calls. It keeps the bare
  // pointer and the fixture's address, so pass a string literal and do not let it run after the
  // test object is gone.
  ADDelegate::DidFail Note(const char* what) {
    return [this, what](const std::string& placement) { calls.push_back(std::string(what) + " " + placement); };
  }
  std::vector<std::string> calls;
};

// These helpers build the expected rows. Status "1" goes with an empty error and "0" with the
// error text of the failure.
Funnel Request(int code) { return {"request_sdk2mediation", "1", "", code}; }
Funnel Fill(int code) { return {"fill_mediation2sdk", "1", "", code}; }
Funnel NoFill(int code, const std::string& error) { return {"fill_mediation2sdk", "0", error, code}; }
Funnel Shown(int code) { return {"showfinish_mediation2sdk", "1", "", code}; }
Funnel NotShown(int code, const std::string& error) { return {"showfinish_mediation2sdk", "0", error, code}; }
Funnel Click(int code) { return {"click_finish", "1", "", code}; }
Funnel Reward(int code) { return {"reward_finish", "1", "", code}; }

// Compared character by character, including the two spaces after "code:".
const std::string kNoFill = "code:  509, description: No fill";
const std::string kBusy = "code:  521, description: An ad is already showing";
const std::string kOffline = "code:  522, description: No network connection";

// The script receives the fixture as a parameter because its lambda captures nothing. The funnel
// covers only adType, while calls holds every noted callback of the case.
struct Case {
  const char* name;
  const char* adType;
  float fillRate;
  std::function<void(AdLayerTest&)> play;
  std::vector<Funnel> funnel;
  std::vector<std::string> calls;
};

// The override outlives the script that sets it; the table loop puts the network back after each
// case.
void Offline() { engine::Network::SetReachabilityOverride(engine::NetworkReachability::NotReachable); }

TEST_F(AdLayerTest, EachOutcomeGivesItsFunnelInOrderWithItsRequestCodes) {
  const Case cases[] = {
      // The first interstitial is asked for by the layer's start, outside the funnel; after a close the next
      // load is a request of its own with a new code.
      {"interstitial filled", "ins", 1.0f,
       [](AdLayerTest& t) {
         // Enough time for the first load to be answered, which is why Fill(0) stands before
         // Shown(0).
         t.RunSeconds(1.5f);
         Ad::Interstitial::Show("ins_passlevel", t.Note("fail"), t.Note("hide"));
         // The ad plays out and closes within these three seconds; the wait after it lets the
         // follow-up load finish as Fill(1).
         t.RunSeconds(3.0f);
         t.RunSeconds(1.5f);
       },
       {Fill(0), Shown(0), Request(1), Fill(1)},
       {"hide ins_passlevel"}},
      {"interstitial not filled", "ins", 0.0f,
       [](AdLayerTest& t) {
         t.RunSeconds(1.5f);
         Ad::Interstitial::Show("ins_replay", t.Note("fail"), t.Note("hide"));
         // The first request failed and started load 1. This one arrives while that load is
         // pending and leaves no trace: no callback and no funnel row. The later failure of load 1
         // is not reported to the caller either.
         Ad::Interstitial::Show("ins_replay", t.Note("fail again"), t.Note("hide"));
         t.RunSeconds(1.5f);
       },
       {NoFill(0, kNoFill), NotShown(0, "No Available"), Request(1), NoFill(1, kNoFill)},
       {"fail ins_replay"}},
      {"interstitial without network", "ins", 1.0f,
       [](AdLayerTest& t) {
         t.RunSeconds(1.5f);
         // The network goes after the fill, so the case shows that even a loaded ad is refused
         // while offline.
         Offline();
         Ad::Interstitial::Show("ins_passlevel", t.Note("fail"), t.Note("hide"));
       },
       {Fill(0), NotShown(0, "No Network")},
       {"fail ins_passlevel"}},
      {"interstitial failing to show", "ins", 1.0f,
       [](AdLayerTest& t) {
         t.RunSeconds(1.5f);
         // A video takes the screen first, which makes the interstitial fail as busy. The video's
         // own rows have another ad type and stay out of this funnel.
         Ad::RewardVideo::Show("video");
         t.RunSeconds(0.1f);
         Ad::Interstitial::Show("ins_passlevel", t.Note("fail"), t.Note("hide"));
         t.RunSeconds(0.1f);
       },
       {Fill(0), NotShown(0, kBusy)},
       {"fail ins_passlevel"}},
      {"interstitial clicked", "ins", 1.0f,
       [](AdLayerTest& t) {
         t.RunSeconds(1.5f);
         Ad::Interstitial::Show("ins_passlevel", t.Note("fail"), t.Note("hide"));
         // The ad is still on screen at half a second. The case ends before it closes, so no hide
         // is expected.
         t.RunSeconds(0.5f);
         AdMediation::ClickAd();
         t.RunSeconds(0.1f);
       },
       {Fill(0), Shown(0), Click(0)},
       {}},
      // Rewarded videos load by themselves; each availability brings a new code.
      {"video filled and rewarded", "rewarded", 1.0f,
       [](AdLayerTest& t) {
         t.RunSeconds(1.5f);
         Ad::RewardVideo::Show("reward_gem", t.Note("reward"), t.Note("fail"), t.Note("hide"));
         // The video ends within 2.5 seconds and the next one fills in the 1.5 after that. Unlike
         // interstitials, videos write no request row, so Fill(1) follows the reward directly.
         t.RunSeconds(2.5f);
         t.RunSeconds(1.5f);
       },
       {Fill(0), Shown(0), Reward(0), Fill(1)},
       {"hide reward_gem", "reward reward_gem"}},
      {"video not filled", "rewarded", 0.0f,
       [](AdLayerTest& t) {
         // Three seconds without a fill write nothing for videos; the first row comes from the
         // refused show, which already has a code to report.
         t.RunSeconds(3.0f);
         Ad::RewardVideo::Show("reward_gem", t.Note("reward"), t.Note("fail"), t.Note("hide"));
       },
       {NotShown(0, "No Available")},
       {"fail reward_gem"}},
      {"video without network", "rewarded", 1.0f,
       [](AdLayerTest& t) {
         t.RunSeconds(1.5f);
         Offline();
         Ad::RewardVideo::Show("reward_gem", t.Note("reward"), t.Note("fail"), t.Note("hide"));
       },
       {Fill(0), NotShown(0, "No Network")},
       {"fail reward_gem"}},
      {"video failing to show", "rewarded", 1.0f,
       [](AdLayerTest& t) {
         t.RunSeconds(1.5f);
         Ad::Interstitial::Show("ins");
         t.RunSeconds(0.1f);
         Ad::RewardVideo::Show("reward_gem", t.Note("reward"), t.Note("fail"), t.Note("hide"));
         t.RunSeconds(0.1f);
       },
       {Fill(0), NotShown(0, kBusy)},
       {"fail reward_gem"}},
      {"video clicked", "rewarded", 1.0f,
       [](AdLayerTest& t) {
         t.RunSeconds(1.5f);
         Ad::RewardVideo::Show("reward_gem", t.Note("reward"), t.Note("fail"), t.Note("hide"));
         t.RunSeconds(0.5f);
         AdMediation::ClickAd();
         t.RunSeconds(0.1f);
       },
       {Fill(0), Shown(0), Click(0)},
       {}},
      {"video closed without reward", "rewarded", 1.0f,
       [](AdLayerTest& t) {
         t.RunSeconds(1.5f);
         Ad::RewardVideo::Show("reward_gem", t.Note("reward"), t.Note("fail"), t.Note("hide"));
         t.RunSeconds(0.5f);
         // Skipping closes the video before its reward is earned, so the hide comes alone and
         // there is no reward row.
         AdMediation::SkipAd();
         t.RunSeconds(0.1f);
       },
       {Fill(0), Shown(0)},
       {"hide reward_gem"}},
      // A banner asks for its ad a tenth of a second after the show request, with a new code.
      {"banner filled", "ban", 1.0f,
       [](AdLayerTest& t) {
         Ad::Banner::ShowOnBottom("banner_ad_scene_1", t.Note("show"), t.Note("fail"));
         t.RunSeconds(1.5f);
       },
       {Request(0), Fill(0), Shown(0)},
       {"show banner_ad_scene_1"}},
      {"banner not filled", "ban", 0.0f,
       [](AdLayerTest& t) {
         Ad::Banner::ShowOnTop("banner_ad_scene_2", t.Note("show"), t.Note("fail"));
         t.RunSeconds(1.5f);
       },
       {Request(0), NoFill(0, kNoFill)},
       {"fail banner_ad_scene_2"}},
      {"banner without network", "ban", 1.0f,
       [](AdLayerTest& t) {
         // Offline before the request: a banner still writes its request and then fails at the
         // fill, whereas the other two types fail at the show.
         Offline();
         Ad::Banner::ShowOnBottom("banner_ad_scene_1", t.Note("show"), t.Note("fail"));
         t.RunSeconds(1.5f);
       },
       {Request(0), NoFill(0, kOffline)},
       {"fail banner_ad_scene_1"}},
      {"banner clicked", "ban", 1.0f,
       [](AdLayerTest& t) {
         Ad::Banner::ShowOnBottom("banner_ad_scene_1", t.Note("show"), t.Note("fail"));
         t.RunSeconds(1.5f);
         AdMediation::ClickBanner();
         t.RunSeconds(0.1f);
       },
       {Request(0), Fill(0), Shown(0), Click(0)},
       {"show banner_ad_scene_1"}},
      {"banner hidden before it loads", "ban", 1.0f,
       [](AdLayerTest& t) {
         Ad::Banner::ShowOnBottom("banner_ad_scene_1", t.Note("show"), t.Note("fail"));
         // By now the banner is requested but not loaded. Hiding does not cancel the load, so
         // Fill(0) still comes, but without a shown row or a callback.
         t.RunSeconds(0.5f);
         Ad::Banner::HideBanner();
         t.RunSeconds(1.5f);
         EXPECT_FALSE(AdMediation::IsBannerVisible());
       },
       {Request(0), Fill(0)},
       {}},
  };
  for (const Case& c : cases) {
    StartAds(c.fillRate);
    // Cleared after the start, so each case compares only what its own script caused.
    calls.clear();
    c.play(*this);
    EXPECT_EQ(FunnelOf(c.adType), c.funnel) << c.name;
    EXPECT_EQ(calls, c.calls) << c.name;
    // Without this the cases after an offline one would start without a network and fail for the
    // wrong reason.
    engine::Network::SetReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  }
}

// Fires the mediation's events directly to control their order. Rewarded then closed holds the
// reward back until the close; closed then rewarded gives the hide at once and the reward after
// it. Both orders read hide, reward.
TEST_F(AdLayerTest, AVideoRewardsOnceWhicheverOfRewardAndCloseComesFirstAndAlwaysAfterTheHide) {
  StartAds(1.0f);
  RunSeconds(1.5f);
  auto& e = AdMediation::events();
  RewardVideoAd* video = RewardVideoAd::Instance();
  ASSERT_NE(video, nullptr);
  // Set by hand because no Show call is made here, and the callbacks report this placement.
  video->mCacheSceneType = "reward_gem";
  video->rewardVideoDidHideDelegate = Note("hide");
  video->rewardVideoDidRewardDelegate = Note("reward");
  e.rewardedRewarded.Invoke("Diamond", 1);
  e.rewardedClosed.Invoke();
  e.rewardedClosed.Invoke();
  e.rewardedRewarded.Invoke("Diamond", 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"hide reward_gem", "reward reward_gem", "hide reward_gem",
                                             "reward reward_gem"}));

  // A video closed unrewarded leaves its close standing: the next one rewards at its rewarded event.
  calls.clear();
  e.rewardedClosed.Invoke();
  e.rewardedRewarded.Invoke("Diamond", 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"hide reward_gem", "reward reward_gem"}));
  // The log was not removed in between, so this counts the whole test: three rewarded events,
  // three reward rows.
  int rewards = 0;
  for (const Funnel& f : FunnelOf("rewarded")) rewards += f.event == "reward_finish";
  EXPECT_EQ(rewards, 3);
}

// The second request fails at once, yet its callbacks have replaced the first one's. When the
// first video ends, hide and reward arrive under "reward_gem", and "reward first" is never heard.
TEST_F(AdLayerTest, ALaterRequestTakesOverTheCallbacksOfAVideoOnScreen) {
  StartAds(1.0f);
  RunSeconds(1.5f);
  Ad::RewardVideo::Show("first", Note("reward"));
  Ad::RewardVideo::Show("reward_gem", Note("reward"), Note("fail"), Note("hide"));
  RunSeconds(3.0f);
  EXPECT_EQ(calls, (std::vector<std::string>{"fail reward_gem", "hide reward_gem", "reward reward_gem"}))
      << "the second request found the first video playing";
}

// Ad::Init is not called and no time runs, so both failures must arrive inside the Show calls
// themselves.
TEST_F(AdLayerTest, ARequestBeforeTheLayerStartsFailsWithItsPlacement) {
  NewApp();
  Ad::RewardVideo::Show("reward_gem", Note("reward"), Note("fail"));
  Ad::Interstitial::Show("ins_replay", Note("fail"));
  EXPECT_EQ(calls, (std::vector<std::string>{"fail reward_gem", "fail ins_replay"}));
  EXPECT_EQ(RewardVideoAd::getRewardedCount(), 0);
}

// Differs from the unfilled interstitial of the table, where a request during a pending load stays
// silent. Here each of the three requests must get its own failure.
TEST_F(AdLayerTest, WithoutAStartedMediationEveryInterstitialRequestStillHearsItsFailure) {
  NewApp();
  std::filesystem::remove(dataDir / engine::PushAnalytics::kFileName);
  Ad::Init("");
  for (int i = 0; i < 3; ++i) {
    Ad::Interstitial::Show("ins_replay", Note("fail"));
    RunSeconds(0.5f);
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"fail ins_replay", "fail ins_replay", "fail ins_replay"}))
      << "no request waits for a load that cannot answer";
  const auto funnel = FunnelOf("ins");
  // Stops the test before funnel[2] could be read past the end.
  ASSERT_GE(funnel.size(), 3u);
  EXPECT_EQ(funnel[2], NoFill(1, "code:  0, description: mediation not started"));
}

TEST_F(AdLayerTest, TheCacheCountsFollowWhatIsLoadedAndReachTheGameRewardRequests) {
  // A delay of 30 seconds keeps both caches empty for the first request; running 31 seconds then
  // passes it, and the same call must report one of each.
  ads.loadDelay = 30.0f;
  ASSERT_TRUE(StartSdk());
  GameServerRequest before = Net::game->CreateRequest(GameNet::GAME_CODE_RED);
  EXPECT_EQ(before.cachedVideo, 0);
  EXPECT_EQ(before.cachedInterstitial, 0);
  RunSeconds(31.0f);
  ASSERT_TRUE(Ad::RewardVideo::HasRewardedVideo());
  ASSERT_TRUE(Ad::Interstitial::HasInterstitial());
  GameServerRequest after = Net::game->CreateRequest(GameNet::GAME_CODE_RED);
  EXPECT_EQ(after.cachedVideo, 1);
  EXPECT_EQ(after.cachedInterstitial, 1);
  EXPECT_EQ(after.cachedNative, 0);
}

// The video has played 0.5 seconds when the app pauses. Five paused seconds would be enough to
// finish it if the clock ran on; the 2.0 seconds afterwards bring the playing time to 2.5, which
// is also enough in the table's rewarded case.
TEST_F(AdLayerTest, ThePauseOfTheAppReachesTheMediationAndHoldsItsClock) {
  StartAds(1.0f);
  RunSeconds(1.5f);
  Ad::RewardVideo::Show("reward_gem", Note("reward"), Note("fail"), Note("hide"));
  RunSeconds(0.5f);
  // Created just before the pause so that it catches the log line of the pause.
  sdktest::LogLines log;
  app->SetPaused(true);
  RunSeconds(5.0f);
  EXPECT_TRUE(calls.empty()) << "a paused app's ad does not play on";
  EXPECT_EQ(log.Count("app paused"), 1);
  app->SetPaused(false);
  RunSeconds(2.0f);
  EXPECT_EQ(calls, (std::vector<std::string>{"hide reward_gem", "reward reward_gem"}));
}

}  // namespace
