/*
 * Starts the SDK against a backend and checks what startup leaves behind: shared user data,
 * balances, the attribution channel, device facts and the reward-user decision. Most tests call
 * NewApp or StartSdk, then run frames until a callback or a stored value shows the outcome. NewApp
 * resets class-wide state and applies the fixture's settings, so attribution settings and an own
 * backend are prepared before it, while the platform, native binder and changed configuration are
 * set after it. Values in Prefs and the archive outlive a run and decide whether a later start
 * asks a service or answers from the store.
 */
#include <gtest/gtest.h>

#include "engine/platform/DesktopNativeUtils.h"
#include "engine/platform/UrlOpener.h"
#include "engine/prefs/Prefs.h"
#include "rewardsdk/services/AttributionReceiver.h"
#include "rewardsdk/services/DUZURBridge.h"
#include "rewardsdk/services/EventDispatcher.h"
#include "rewardsdk/services/ZTEventConst.h"
#include "rewardsdk/ui/ZTArchiveManager.h"
#include "tests/rewardsdk/services/RecordingNativeClass.h"
#include "tests/rewardsdk/services/SdkFixture.h"

namespace {

using sdktest::LogLines;

class StartupTest : public sdktest::SdkFixture {
 protected:
  // Asks the backend directly, so the SDK's shared amounts can be compared with an independent
  // answer. It runs frames itself until the answer is in, and done is set even when no list comes,
  // so a failed answer ends the wait too.
  std::vector<BalanceInfo> BackendBalances() {
    std::vector<BalanceInfo> balances;
    bool done = false;
    Net::vorn->FetchBalance([&](bool ok, const std::optional<std::vector<BalanceInfo>>& list) {
      EXPECT_TRUE(ok);
      if (list) balances = *list;
      done = true;
    });
    EXPECT_TRUE(RunUntil([&] { return done; }));
    return balances;
  }
  // Returns -1 for an asset type that is not listed, which differs from a balance of 0. Below,
  // type 8 is compared with the money amount and type 0 with the coin amount.
  static float Amount(const std::vector<BalanceInfo>& balances, int assetType) {
    for (const BalanceInfo& b : balances)
      if (b.assetType == assetType) return b.amount;
    return -1.0f;
  }
};

TEST_F(StartupTest, AFreshLoginFillsTheSharedDataAndTheTrackerWaitsForTheChannel) {
  // A delay of 30 s keeps the channel unknown until long after the login has finished. It is set
  // before StartSdk because NewApp passes the settings on.
  attribution.delaySeconds = 30.0f;
  LogLines log;
  std::vector<std::string> heard;
  // A named object, because the same listener has to be given to both the add and the remove call.
  // It refers to the local list, so it is removed before the test ends.
  EventCallback<bool, std::optional<UserInfo>> listener(
      [&](bool ok, std::optional<UserInfo> user) { heard.push_back(ok && user ? user->uid : "failed"); });
  EventDispatcher::AddEventListener(ZTEventConst::LoginComplete, listener);
  ASSERT_TRUE(StartSdk());
  EventDispatcher::RemoveEventListener(ZTEventConst::LoginComplete, listener);

  ASSERT_EQ(logins.size(), 1u);
  ASSERT_FALSE(logins[0].empty()) << "login and balance succeeded";
  EXPECT_EQ(heard, std::vector<std::string>{logins[0]}) << "event 1 carries the user";
  ASSERT_TRUE(ZTGlobalData::userInfo);
  EXPECT_EQ(ZTGlobalData::userInfo->uid, logins[0]) << "DUZUR heard event 1";
  EXPECT_TRUE(Net::isInitialized);
  // The cash options arrive by a request of their own, which may still be open when the login
  // callback comes.
  ASSERT_TRUE(RunUntil([] { return !ZTGlobalData::withdrawDatas.empty(); }));
  EXPECT_EQ(ZTGlobalData::withdrawDatas.size(), 4u) << "the backend's four cash options";
  for (const WithdrawData& option : ZTGlobalData::withdrawDatas) EXPECT_EQ(option.type, 8);
  const auto balances = BackendBalances();
  EXPECT_EQ(ZTGlobalData::moneyAmount, Amount(balances, 8));
  EXPECT_EQ(ZTGlobalData::coinAmount, Amount(balances, 0));

  EXPECT_EQ(log.Count("EventTracker Init"), 0) << "the channel is not known yet";
  // The second argument is the answer for a missing key, so this holds whether nothing or
  // "unknown" is stored.
  EXPECT_EQ(engine::Prefs::GetString(Net::CHANNEL_KEY, "unknown"), "unknown");
  // 1800 frames cover the whole delay, counted from an attribution start that already lies some
  // frames back.
  RunSeconds(30.0f);
  EXPECT_EQ(engine::Prefs::GetString(Net::CHANNEL_KEY), "Organic");
  EXPECT_EQ(Net::deviceInfo.channel, "Organic");
  EXPECT_EQ(log.Count("EventTracker Init"), 1) << "started once the channel is known";
  EXPECT_TRUE(RunUntil([&] { return log.Count("激励用户") == 1; })) << "the reward-user check waited for the channel";
  EXPECT_EQ(ZTArchiveManager::IsReward(), 1);
}

TEST_F(StartupTest, TheBalancesAreTheBackendsAfterARestart) {
  ASSERT_TRUE(StartSdk());
  GameNet* game = Net::game.Get();
  bool paid = false;
  // The award is requested from inside the answer to the game info, so the second request starts
  // after the first has succeeded.
  game->FetchGameInfo(GameNet::GAME_CODE_RED, [&](bool ok, const std::optional<GameData>&) {
    // A failed ASSERT leaves just this lambda. paid then stays false, and the RunUntil below times
    // out and fails the test.
    ASSERT_TRUE(ok);
    Net::game->FetchGameAward(GameNet::GAME_CODE_RED, [&](bool awarded, const std::optional<GameData>&) {
      EXPECT_TRUE(awarded);
      paid = true;
    });
  });
  ASSERT_TRUE(RunUntil([&] { return paid; }));
  const float cash = Amount(BackendBalances(), 8);
  // The restart resets moneyAmount to 0, so a balance above 0 is needed for the comparison after
  // it to prove that the amount was read again.
  ASSERT_GT(cash, 0.0f);

  ASSERT_TRUE(StartSdk()) << "the next run of the same data folder";
  EXPECT_EQ(ZTGlobalData::moneyAmount, cash);
  EXPECT_EQ(ZTGlobalData::coinAmount, Amount(BackendBalances(), 0));
}

TEST_F(StartupTest, AStoredChannelStartsTheTrackerRightAfterTheLogin) {
  NewApp();
  // Stored before Net::Init, so the channel is already known when the login ends. The tracker line
  // is then counted right after the callback, with no further frames in between.
  engine::Prefs::SetString(Net::CHANNEL_KEY, "Organic");
  LogLines log;
  bool done = false;
  Net::Init([&](bool, const std::optional<UserInfo>&) { done = true; });
  ASSERT_TRUE(RunUntil([&] { return done; }));
  EXPECT_EQ(log.Count("EventTracker Init"), 1);
}

TEST_F(StartupTest, WithoutAnAppKeyNothingStartsAndNoCallbackComes) {
  NewApp();
  // Changes a copy of the current settings after NewApp, since NewApp resets ZTConfig and would
  // undo an earlier change.
  ZTConfig config = *ZTConfig::Instance();
  config.appKey.clear();
  ZTConfig::Use(config);
  LogLines log;
  bool called = false;
  // StartSdk is not used here: it waits for a login outcome, and without an app key none comes.
  Net::Init([&](bool, const std::optional<UserInfo>&) { called = true; });
  RunSeconds(3.0f);
  EXPECT_FALSE(called);
  EXPECT_EQ(app->scene().Find("Net"), nullptr);
  EXPECT_EQ(log.Count("请先完善配置 (DUZUR/基础配置)"), 1);
}

// A non-empty media_source wins, even next to an af_status. With an empty one, is_fb counts as
// true for the boolean or the exact text "true"; "True" does not match, so the agency "ag" is the
// answer. Data without a usable text, with an array at the top or that is not JSON gives no
// channel.
TEST_F(StartupTest, ConversionDataNamesTheChannelOrKeepsTheStoredOne) {
  struct Case {
    const char* data;
    std::optional<std::string> channel;
  } cases[] = {
      {R"({"af_status":"Non-organic","media_source":"tiktok_int"})", "tiktok_int"},
      {R"({"media_source":"","is_fb":"true","agency":"ag"})", "Facebook_Ads"},
      {R"({"media_source":"","is_fb":"True","agency":"ag"})", "ag"},
      {R"({"media_source":"","is_fb":true,"agency":"ag"})", "Facebook_Ads"},
      {R"({"af_status":"Organic","is_first_launch":true})", "Organic"},
      {R"({"media_source":""})", std::nullopt},
      {R"({"is_first_launch":"true"})", std::nullopt},
      {R"({"media_source":{"nested":"x"}})", std::nullopt},
      {R"(["media_source"])", std::nullopt},
      {"not json", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(AttributionReceiver::ChannelOf(c.data), c.channel) << c.data;
}

TEST_F(StartupTest, TheAttributionAnswerStoresTheChannelOrLeavesItAlone) {
  struct Case {
    std::optional<std::string> data;
    const char* mediaSource;
    const char* stored;
  } cases[] = {
      {std::nullopt, "tiktok_int", "tiktok_int"},
      {std::nullopt, "", "Organic"},
      {std::string("{broken"), "", "earlier"},
  };
  for (const Case& c : cases) {
    attribution.conversionData = c.data;
    attribution.mediaSource = c.mediaSource;
    NewApp();
    // Written anew in each pass, so a channel stored by the case before cannot pass for this one's
    // result.
    engine::Prefs::SetString(Net::CHANNEL_KEY, "earlier");
    int announced = 0;
    EventCallback<> onChannel([&] { ++announced; });
    EventDispatcher::AddEventListener(ZTEventConst::FetchChannelComplete, onChannel);
    Net::InitAF();
    // One second covers the attribution delay of 0.5 s from SetUp.
    RunSeconds(1.0f);
    EventDispatcher::RemoveEventListener(ZTEventConst::FetchChannelComplete, onChannel);
    EXPECT_EQ(engine::Prefs::GetString(Net::CHANNEL_KEY), c.stored) << c.mediaSource;
    // Converted to std::string so that the texts are compared and not the pointers. "earlier"
    // means that nothing was stored, hence no announcement.
    EXPECT_EQ(announced, std::string(c.stored) == "earlier" ? 0 : 1) << c.mediaSource;
  }
}

TEST_F(StartupTest, DesktopDeviceFactsAreTheFixedOnes) {
  NewApp();
  // The bridge is set up before the device facts are read, in the same order as in the Android
  // tests.
  DUZURBridge::Init();
  Net::InitDeviceInfo();
  const DeviceInfo& info = Net::deviceInfo;
  EXPECT_EQ(info.country, "US");
  EXPECT_EQ(info.uuid, "234324-sfad-34234");
  EXPECT_EQ(info.versionCode, "10");
  EXPECT_EQ(info.gaid, "");
  EXPECT_EQ(info.aid, "");
  EXPECT_FALSE(info.is_vpn || info.is_root || info.is_agency || info.is_debug);
  EXPECT_EQ(info.channel, "unknown");
}

TEST_F(StartupTest, OnAndroidTheDeviceFactsComeFromTheNativeHelperAndTheLaterAdvertisingIdWins) {
  auto utils = std::make_shared<sdktest::RecordingNativeClass>();
  // The version code is a number here and has to arrive as the text "42". gaidAsyn is left out, so
  // the recorder answers it with an empty value.
  utils->answers = {{"country", std::string("DE")}, {"aid", std::string("a1")},   {"gaid", std::string("g1")},
                    {"versionCode", 42},            {"isv", true},               {"isw", false},
                    {"isr", true},                  {"isa", false}};
  NewApp();
  // Bound after NewApp, which clears the binder and sets the platform back to Desktop.
  sdktest::BindRecording binding(utils);
  DeviceUtil::SetPlatform(RuntimePlatform::Android);
  DUZURBridge::Init();
  Net::InitDeviceInfo();
  // A copy, so the checks keep the first advertising id even after the later one replaces it in
  // Net.
  DeviceInfo info = Net::deviceInfo;
  EXPECT_EQ(info.country, "DE");
  EXPECT_EQ(info.aid, "a1");
  EXPECT_EQ(info.gaid, "g1");
  EXPECT_EQ(info.versionCode, "42");
  EXPECT_EQ(info.uuid, "");
  EXPECT_TRUE(info.is_vpn);
  EXPECT_TRUE(info.is_root);
  EXPECT_FALSE(info.is_agency || info.is_debug);
  // Fixes the exact sequence of native calls, so an added, dropped or moved call fails here. The
  // immediate id is asked for before the asynchronous one.
  std::vector<std::string> order;
  for (const auto& call : utils->calls) order.push_back(call.method);
  EXPECT_EQ(order, (std::vector<std::string>{"country", "isw", "isr", "isv", "isa", "versionCode", "gaid",
                                             "gaidAsyn", "aid"}));
  // Plays the helper's late answer by sending it to the object and method that receive it; a frame
  // runs before the result is read.
  engine::NativeBridge::SendMessage("Controller", "OnGaId", "g2");
  app->Frame();
  EXPECT_EQ(Net::deviceInfo.gaid, "g2");
}

TEST_F(StartupTest, AnUnboundHelperOnAndroidGivesEmptyTextsAndFalseFlags) {
  NewApp();
  // No binder is set after NewApp has cleared it, so the calls find no helper and the facts take
  // their empty values.
  DeviceUtil::SetPlatform(RuntimePlatform::Android);
  DUZURBridge::Init();
  Net::InitDeviceInfo();
  EXPECT_EQ(Net::deviceInfo.country, "");
  EXPECT_EQ(Net::deviceInfo.versionCode, "");
  EXPECT_FALSE(Net::deviceInfo.is_vpn);
}

TEST_F(StartupTest, TheDesktopHelperKeepsOneAdvertisingIdPerDataFolderAndAnswersItAgainLater) {
  // Registered once for both passes. It has to survive NewApp, which clears the binder but not
  // what Provide registered.
  engine::NativeBridge::Provide(Controller::AD_CONTROLLER_PATH, [] {
    engine::DesktopNativeFacts facts;
    facts.gaidReceiverObject = Controller::kClassName;
    facts.gaidReceiverMethod = "OnGaId";
    return std::make_shared<engine::DesktopNativeUtils>(facts);
  });
  std::string first;
  for (int run = 0; run < 2; ++run) {
    NewApp();
    DeviceUtil::SetPlatform(RuntimePlatform::Android);
    DUZURBridge::Init();
    Net::InitDeviceInfo();
    const std::string gaid = Net::deviceInfo.gaid;
    EXPECT_EQ(gaid.size(), 36u) << gaid;
    if (run == 0) first = gaid;
    else EXPECT_EQ(gaid, first) << "the same data folder keeps its id";
    // Cleared so that an equal value afterwards can come just from the asynchronous answer, which
    // the next frame delivers.
    Net::deviceInfo.gaid.clear();
    app->Frame();
    EXPECT_EQ(Net::deviceInfo.gaid, gaid) << "the asynchronous answer";
  }
}

TEST_F(StartupTest, TheTargetGroupIsAskedOnceAndThenAnsweredFromTheStore) {
  ASSERT_TRUE(StartSdk());
  std::vector<bool> answers;
  Net::IsMotivate([&](bool member) { answers.push_back(member); });
  EXPECT_TRUE(answers.empty()) << "the first answer comes from the service";
  ASSERT_TRUE(RunUntil([&] { return !answers.empty(); }));
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(engine::Prefs::GetInt(Net::IS_MOTIVATE_KEY), 1);
  // 1 is read as a member and -1 as not a member. No frame runs between the call and the check, so
  // the answer must come from the store within the call itself.
  for (int stored : {1, -1}) {
    engine::Prefs::SetInt(Net::IS_MOTIVATE_KEY, stored);
    answers.clear();
    Net::IsMotivate([&](bool member) { answers.push_back(member); });
    EXPECT_EQ(answers, std::vector<bool>{stored == 1}) << "answered at once, without a request";
  }
}

// An item from the service overrides the stored decision: stored 1 with answer "0" gives false and
// stores 0. Without items the stored value decides: 1 stays 1 and gives true, while 0 gives false
// and becomes -1.
TEST_F(StartupTest, TheRewardUserDecisionFollowsTheServiceAndFallsBackOnTheStoredOne) {
  struct Case {
    const char* name;
    std::vector<BackendConfig::Strategy> strategies;
    int storedBefore;
    bool answer;
    int storedAfter;
  } cases[] = {
      {"answer 1", {{"RewardModel", "met", {"*"}, "1", {{"RewardModel", "1"}}}}, -1, true, 1},
      {"answer 0", {{"RewardModel", "met", {"*"}, "1", {{"RewardModel", "0"}}}}, 1, false, 0},
      {"no items, stored 1", {}, 1, true, 1},
      {"no items, stored 0", {}, 0, false, -1},
  };
  for (const Case& c : cases) {
    // Called before NewApp, which points the SDK at the test's own backend if there is one. Each
    // pass replaces the backend and the app of the pass before.
    UseOwnBackend(c.strategies);
    NewApp();
    // With a stored channel the decision does not have to wait for the attribution answer.
    engine::Prefs::SetString(Net::CHANNEL_KEY, "Organic");
    ZTArchiveManager::SetIsReward(c.storedBefore);
    bool done = false;
    Net::Init([&](bool, const std::optional<UserInfo>&) { done = true; });
    ASSERT_TRUE(RunUntil([&] { return done; })) << c.name;
    std::vector<bool> answers;
    Net::IsMotivateByChannel([&](bool reward) { answers.push_back(reward); });
    ASSERT_TRUE(RunUntil([&] { return !answers.empty(); })) << c.name;
    EXPECT_EQ(answers, std::vector<bool>{c.answer}) << c.name;
    EXPECT_EQ(ZTArchiveManager::IsReward(), c.storedAfter) << c.name;
  }
}

}  // namespace

namespace {

TEST_F(StartupTest, AMailGoesThroughTheBridgeWithTheProductAndVersionInItsSubject) {
  NewApp();
  {
    LogLines log;
    // The platform is still Desktop here, so the mail takes the URL opener's way and not the
    // native helper's.
    DUZURBridge::SendEmail("support@example.com", "Withdraw_error", "User ID:42");
    EXPECT_EQ(log.Count("no desktop to open mailto:support@example.com on (headless)"), 1)
        << "headless the mail is only logged, without its subject and body";
    EXPECT_EQ(log.Count("User ID"), 0);
  }
  // Checks the encoding by itself: a space becomes %20, a colon %3A and a line feed %0A, while the
  // underscores stay.
  EXPECT_EQ(engine::UrlOpener::MailTo("support@example.com", "Mosaic_V1_Withdraw error", "User ID:42\n"),
            "mailto:support@example.com?subject=Mosaic_V1_Withdraw%20error&body=User%20ID%3A42%0A");

  auto utils = std::make_shared<sdktest::RecordingNativeClass>();
  sdktest::BindRecording binding(utils);
  DeviceUtil::SetPlatform(RuntimePlatform::Android);
  // The bridge is initialised after the platform and binder are set, so that it reaches the
  // recording helper.
  DUZURBridge::Init();
  DUZURBridge::SendEmail("support@example.com", "Withdraw_error", "User ID:42");
  const auto calls = utils->CallsOf("sendEmail");
  // Stops the test if the call is missing, as calls[0] is read next. The helper gets the subject
  // and body as plain text, without URL encoding.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(sdktest::TextsOf(calls[0].args),
            (std::vector<std::string>{"support@example.com", "Mosaic_V" + DeviceUtil::VersionName() + "_Withdraw_error",
                                      "User ID:42"}));
}

}  // namespace
