#pragma once
// Starts the reward SDK: gathers the device facts through the bridge, creates the three service clients and
// the push component on the persistent "Net" object, starts the ad layer and the install attribution,
// obtains the device id, logs the device in as a visitor and reads the balance; then announces the login
// on the event router (LoginComplete) and starts the event tracker once the install channel is known.
// It also answers two questions of the strategy service: reward user (by channel) and A/B target group.
//   not started -> started (clients made, device id and login in flight) -> initialised (balance read)
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "rewardsdk/net/GameNet.h"
#include "rewardsdk/net/NetDelegate.h"
#include "rewardsdk/net/StrategyNet.h"
#include "rewardsdk/net/VornNet.h"
#include "rewardsdk/services/NetQulityReportImp.h"
#include "rewardsdk/wire/records/DeviceInfo.h"
#include "rewardsdk/wire/records/UserInfo.h"

class Net : public engine::Component, public VornNetDelegate, public GameNetDelegate, public StrategyNetDelegate {
 public:
  static constexpr const char* vn = "2.2.0";
  static constexpr const char* CHANNEL_KEY = "DUZUR_CHANNEL";
  static constexpr const char* IS_MOTIVATE_KEY = "DUZUR_IsMotivate";

  static inline bool isInitialized = false;
  static inline DeviceInfo deviceInfo;
  // A push token that arrived before the SDK was initialised; uploaded right after the next login, or once
  // the SDK is initialised when it came after the login's answer.
  static inline std::string firebaseToken;
  static inline engine::Ref<VornNet> vorn;
  static inline engine::Ref<GameNet> game;
  static inline engine::Ref<StrategyNet> strategy;

  // `loginComplete` (may be empty) is called once with the outcome of login and balance. Without settings
  // or an app key it logs an error and nothing else happens.
  static void Init(NetDelegate::LoginComplete loginComplete);
  static void InitDeviceInfo();
  static void InitAF();
  static void InitEventTracker(const UserInfo& userInfo);
  // A/B target group: answers from the stored decision, or asks the strategy service once.
  static void IsMotivate(std::function<void(bool)> action);
  // Reward user, decided by the strategy service for the install channel (waiting for the channel when it
  // is not known yet); the answer is kept as the reward box's IsReward value.
  static void IsMotivateByChannel(std::function<void(bool)> callback);

  DeviceInfo GetDeviceInfo() override { return deviceInfo; }
  int GetVideoCacheNum() override;
  int GetInsCacheNum() override;
  int GetNativeCacheNum() override { return 0; }
  void HandleAds(const std::optional<GameServerAds>&, const std::string&) override {}
  std::string GetSDKVersion() override { return vn; }

  // The SDK belongs to the app that started it: another app starts it again.
  void OnDestroy() override;

 private:
  static void Login(NetDelegate::LoginComplete loginComplete);
  static void UploadPendingToken();
  static inline NetQulityReportImp s_reports;
};
