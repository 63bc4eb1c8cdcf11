#pragma once
// Starts the reward SDK: gathers the device facts, creates the three service clients on the persistent
// "Net" object, obtains the device id and logs the device in as a visitor, then reads the balance.
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "rewardsdk/net/GameNet.h"
#include "rewardsdk/net/NetDelegate.h"
#include "rewardsdk/net/QualityReportDelegate.h"
#include "rewardsdk/net/StrategyNet.h"
#include "rewardsdk/net/VornNet.h"
#include "rewardsdk/wire/records/DeviceInfo.h"

// Receives the clients' quality reports and lets them go.
class NetQulityReportImp : public QualityReportDelegate {
 public:
  void OnReportCreated(const std::map<std::string, std::string>&) override {}
};

class Net : public engine::Component, public VornNetDelegate, public GameNetDelegate, public StrategyNetDelegate {
 public:
  static inline bool isInitialized = false;
  static inline DeviceInfo deviceInfo;
  static inline std::string firebaseToken;
  static inline engine::Ref<VornNet> vorn;
  static inline engine::Ref<GameNet> game;
  static inline engine::Ref<StrategyNet> strategy;

  // `loginComplete` (may be empty) is called once with the outcome of login and balance.
  static void Init(NetDelegate::LoginComplete loginComplete);
  static void InitDeviceInfo();

  DeviceInfo GetDeviceInfo() override { return deviceInfo; }
  int GetVideoCacheNum() override { return 0; }
  int GetInsCacheNum() override { return 0; }
  int GetNativeCacheNum() override { return 0; }
  void HandleAds(const std::optional<GameServerAds>&, const std::string&) override {}
  std::string GetSDKVersion() override { return "2.2.0"; }

 private:
  static void Login(NetDelegate::LoginComplete loginComplete);
  static inline NetQulityReportImp s_reports;
};
