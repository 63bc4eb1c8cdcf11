#pragma once
// The reward SDK started as the game starts it, headless: an app with a fresh data folder, the embedded
// reference backend, the settings of assets/Resources, the root object DUZUR, and the stand-ins of the
// phone services (ad mediation, attribution, push) with quick, fixed timings. Everything the SDK keeps in
// class-wide state is reset around each test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/EmbeddedBackend.h"
#include "backend/RewardBackend.h"
#include "engine/app/App.h"
#include "engine/core/GameObject.h"
#include "engine/net/Network.h"
#include "engine/platform/AdMediation.h"
#include "engine/platform/EventLog.h"
#include "engine/platform/InstallAttribution.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/PushAnalytics.h"
#include "engine/platform/PushMessaging.h"
#include "engine/ui/UiSubsystem.h"
#include "rewardsdk/net/DeviceUtil.h"
#include "rewardsdk/net/StrategyNet.h"
#include "rewardsdk/net/VornNet.h"
#include "rewardsdk/net/ZTConfig.h"
#include "rewardsdk/net/ZTGlobalData.h"
#include "rewardsdk/services/Controller.h"
#include "rewardsdk/services/DUZUR.h"
#include "rewardsdk/services/EventTracker.h"
#include "rewardsdk/services/Net.h"
#include "tests/backend/BackendTestSupport.h"
#include "tests/support/LogLines.h"
#include "tests/support/TestFolder.h"

namespace sdktest {

using testsupport::LogLines;

inline void ResetSdkState() {
  Net::isInitialized = false;
  Net::deviceInfo = DeviceInfo{};
  Net::firebaseToken.clear();
  EventTracker::isInitialized = false;
  ZTGlobalData::userInfo.reset();
  ZTGlobalData::withdrawDatas.clear();
  ZTGlobalData::moneyAmount = 0.0f;
  ZTGlobalData::coinAmount = 0.0f;
  VornNet::token.clear();
  StrategyNet::ODID.clear();
  DeviceUtil::SetPlatform(RuntimePlatform::Desktop);
  ZTConfig::Reset();
  engine::NativeBridge::SetBinder(nullptr);
  engine::Network::SetReachabilityOverride(std::nullopt);
  engine::AdMediation::Shutdown();
  engine::InstallAttribution::Shutdown();
  engine::PushMessaging::Shutdown();
}

class SdkFixture : public ::testing::Test {
 public:
  void SetUp() override {
    dataDir = testsupport::FreshTestFolder("mosaic-sdk");
    ResetSdkState();
    attribution.delaySeconds = 0.5f;
    engine::Network::SetReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    ads.fillRate = 1.0f;
    ads.loadDelay = 1.0f;
    ads.adLength = 2.0f;
    ads.seed = 3;
    push.pollSeconds = 1.0f;
  }
  void TearDown() override {
    app.reset();
    ownBackend.reset();
    ResetSdkState();
    std::filesystem::remove_all(dataDir);
  }

  // A fresh app on the data folder, with the SDK's root object; the stand-ins take the fixture's settings.
  void NewApp() {
    app.reset();
    ResetSdkState();
    engine::AppConfig config;
    config.assetDir = MOSAIC_ASSET_DIR;
    config.dataDir = dataDir;
    app = std::make_unique<engine::App>(config);
    app->AddSubsystem(std::make_unique<mosaic::EmbeddedBackend>(*app));
    app->AddSubsystem(std::make_unique<engine::UiSubsystem>());
    engine::InstallAttribution::SetSettings(attribution);
    engine::AdMediation::SetSettings(ads);
    engine::PushMessaging::SetSettings(push);
    if (ownBackend) ZTConfig::Use(ownConfig);
    app->scene().CreateObject("DUZUR")->AddComponent<DUZUR>();
  }

  // A reference backend of the test's own, with `strategies` in place of the defaults, and the SDK's settings
  // pointing at it (test keys). Call before StartSdk.
  void UseOwnBackend(std::vector<BackendConfig::Strategy> strategies) {
    // The app goes first: a backend stopped under open connections waits for them to time out.
    app.reset();
    ownBackend.reset();
    BackendConfig backendConfig = backendtest::TestKeys();
    backendConfig.strategies = std::move(strategies);
    ownBackend = std::make_unique<RewardBackend>(backendConfig, std::filesystem::path());
    ASSERT_TRUE(ownBackend->Start());
    ownConfig.appKey = backendConfig.appKey;
    ownConfig.appToken = backendConfig.appToken;
    ownConfig.PPPPP = backendConfig.PPPPP;
    ownConfig.VVVVV = backendConfig.VVVVV;
    ownConfig.strategyKeySalt = backendConfig.strategyKeySalt;
    ownConfig.adKey = "test-ads";
    ownConfig.redAdId = "reward_box";
    ownConfig.af = "testAttributionKey0001";
    ownConfig.vornUrl = ownConfig.gameUrl = ownConfig.strategyUrl = ownBackend->BaseUrl();
  }

  // Starts the SDK on a new app and waits for the login's outcome.
  bool StartSdk() {
    NewApp();
    logins.clear();
    Net::Init([this](bool ok, const std::optional<UserInfo>& user) { logins.push_back(ok && user ? user->uid : ""); });
    return RunUntil([&] { return !logins.empty(); });
  }

  // Runs frames (1/60 s of simulated time each) until `done` or `seconds` of wall time.
  bool RunUntil(const std::function<bool()>& done, double seconds = 10.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      app->Frame();
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return true;
  }
  void RunSeconds(float seconds) { app->RunFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }

  // The events of the push service's log so far, in order.
  std::vector<nlohmann::ordered_json> Events() {
    engine::PushAnalytics::Flush();
    return engine::EventLog::ReadLines(dataDir / engine::PushAnalytics::kFileName);
  }

  std::filesystem::path dataDir;
  engine::InstallAttributionSettings attribution;
  engine::AdMediationSettings ads;
  engine::PushMessagingSettings push;
  std::unique_ptr<RewardBackend> ownBackend;
  ZTConfig ownConfig;
  std::unique_ptr<engine::App> app;
  std::vector<std::string> logins;  // uid of each login outcome, empty for a failure
};

}  // namespace sdktest
