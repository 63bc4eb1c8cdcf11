#include "rewardsdk/services/Ad.h"

#include "engine/log/Log.h"
#include "engine/net/Network.h"
#include "engine/platform/AdMediation.h"

void Ad::Interstitial::Show(std::string_view sceneType, const DidFail& didFail, const DidHide& /*didHide*/) {
  engine::log::Info("interstitial requested: {} (no ad available)", sceneType);
  if (didFail) didFail(std::string(sceneType));
}

namespace {

struct RewardVideoState {
  Ad::DidReward didReward;
  Ad::DidFail didFail;
  Ad::DidHide didHide;
  std::string mCacheSceneType;
  bool mAdRewarded = false;
  bool mAdClosed = false;
};

bool s_adInitialized = false;

RewardVideoState& rewardVideo() {
  static RewardVideoState state;
  return state;
}

void ReportReward() {
  RewardVideoState& v = rewardVideo();
  v.mAdRewarded = false;
  v.mAdClosed = false;
  if (v.didReward) v.didReward(v.mCacheSceneType);
}

void FailRewardVideo(const std::string& text) {
  RewardVideoState& v = rewardVideo();
  engine::log::Info("rewarded video {} not shown: {}", v.mCacheSceneType, text);
  if (v.didFail) v.didFail(v.mCacheSceneType);
}

void SubscribeRewardVideo() {
  auto& events = engine::AdMediation::events();
  events.rewardedAvailabilityChanged.Subscribe(
      [](bool available) { engine::log::Info("rewarded video availability: {}", available); });
  events.rewardedShowFailed.Subscribe([](const engine::AdError& error) {
    FailRewardVideo("code:  " + std::to_string(error.code) + ", description: " + error.description);
  });
  events.rewardedRewarded.Subscribe([](const std::string& name, int amount) {
    engine::log::Info("rewarded video reward: {} x{}", name, amount);
    rewardVideo().mAdRewarded = true;
    if (rewardVideo().mAdClosed) ReportReward();
  });
  events.rewardedClosed.Subscribe([] {
    RewardVideoState& v = rewardVideo();
    if (v.didHide) v.didHide(v.mCacheSceneType);
    v.mAdClosed = true;
    if (v.mAdRewarded) ReportReward();
  });
}

}  // namespace

void Ad::Init(std::string_view adKey) {
  if (s_adInitialized) return;
  s_adInitialized = true;
  engine::log::Info("ad layer {} on the desktop ad mediation", version);
  engine::AdMediation::ValidateIntegration();
  SubscribeRewardVideo();
  if (engine::AdMediation::Init(adKey)) engine::AdMediation::LoadInterstitial();
}

bool Ad::isInitialized() { return s_adInitialized; }

void Ad::RewardVideo::Show(std::string_view sceneType, const DidReward& didReward, const DidFail& didFail,
                           const DidHide& didHide) {
  RewardVideoState& v = rewardVideo();
  v.didReward = didReward;
  v.didFail = didFail;
  v.didHide = didHide;
  v.mCacheSceneType = std::string(sceneType);
  if (engine::Network::InternetReachability() == engine::NetworkReachability::NotReachable) {
    FailRewardVideo("No Network");
    return;
  }
  if (engine::AdMediation::IsRewardedVideoAvailable()) {
    engine::AdMediation::ShowRewardedVideo();
    return;
  }
  FailRewardVideo("No Available");
}

bool Ad::RewardVideo::HasRewardedVideo() { return engine::AdMediation::IsRewardedVideoAvailable(); }
