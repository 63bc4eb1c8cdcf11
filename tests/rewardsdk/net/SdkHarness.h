#pragma once
// A headless app with the reward SDK's three clients on one scene object, desktop device facts, a quality
// report recorder and a log recorder: the fixture of the pipeline, client and backend tests.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "rewardsdk/net/DeviceUtil.h"
#include "rewardsdk/net/GameNet.h"
#include "rewardsdk/net/StrategyNet.h"
#include "rewardsdk/net/VornNet.h"
#include "rewardsdk/net/ZTConfig.h"
#include "tests/engine/net/NetTestSupport.h"
#include "tests/support/LogLines.h"

namespace sdktest {

// Test keys only; every real deployment brings its own.
inline ZTConfig TestConfig(const std::string& baseUrl) {
  ZTConfig config;
  config.appKey = "test-app";
  config.appToken = "test-secret-0123";
  config.PPPPP = "0123456789abcdef";
  config.VVVVV = "fedcba9876543210";
  config.strategyKeySalt = "salt-of-17-chars!";
  config.vornUrl = baseUrl;
  config.gameUrl = baseUrl;
  config.strategyUrl = baseUrl;
  return config;
}

class FakeDevice : public VornNetDelegate, public GameNetDelegate, public StrategyNetDelegate {
 public:
  DeviceInfo info;
  int videos = 1;
  int interstitials = 2;
  std::vector<std::string> handledAds;  // "<gameCode>:<ads present>"

  FakeDevice() {
    info.country = "US";
    info.uuid = "234324-sfad-34234";
    info.versionCode = "10";
  }
  DeviceInfo GetDeviceInfo() override { return info; }
  int GetVideoCacheNum() override { return videos; }
  int GetInsCacheNum() override { return interstitials; }
  int GetNativeCacheNum() override { return 0; }
  void HandleAds(const std::optional<GameServerAds>& ads, const std::string& gameCode) override {
    handledAds.push_back(gameCode + ":" + (ads ? "ads" : "none"));
  }
  std::string GetSDKVersion() override { return "2.2.0"; }
};

class ReportRecorder : public QualityReportDelegate {
 public:
  std::vector<std::map<std::string, std::string>> reports;
  void OnReportCreated(const std::map<std::string, std::string>& report) override { reports.push_back(report); }
};

using LogRecorder = testsupport::LogLines;

class SdkHarness {
 public:
  explicit SdkHarness(engine::AppConfig appConfig = {}) : app(std::move(appConfig)) {
    VornNet::token.clear();
    StrategyNet::ODID.clear();
    DeviceUtil::SetPlatform(RuntimePlatform::Desktop);
  }
  ~SdkHarness() {
    VornNet::token.clear();
    StrategyNet::ODID.clear();
    DeviceUtil::SetPlatform(RuntimePlatform::Desktop);
    ZTConfig::Reset();
  }
  SdkHarness(const SdkHarness&) = delete;
  SdkHarness& operator=(const SdkHarness&) = delete;

  // Creates the clients the way the SDK's start-up does: delegate and report receiver first, then Init.
  void CreateClients() {
    net = app.scene().CreateObject("Net");
    vorn = net->AddComponent<VornNet>();
    game = net->AddComponent<GameNet>();
    strategy = net->AddComponent<StrategyNet>();
    vorn->SetVornNetDelegate(&device);
    game->SetGameDelegate(&device);
    strategy->SetStrategyDelegate(&device);
    vorn->reportDelegate = &reports;
    game->reportDelegate = &reports;
    strategy->reportDelegate = &reports;
    vorn->Init();
    game->Init();
    strategy->Init();
  }
  bool RunUntil(const std::function<bool()>& done, double seconds = 5.0) {
    return nettest::RunFramesUntil(app, done, seconds);
  }

  // The clients hold the device and the recorder, so those outlive the app that owns the clients.
  FakeDevice device;
  ReportRecorder reports;
  engine::App app;
  engine::GameObject* net = nullptr;
  VornNet* vorn = nullptr;
  GameNet* game = nullptr;
  StrategyNet* strategy = nullptr;
};

}  // namespace sdktest
