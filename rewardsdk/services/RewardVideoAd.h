#pragma once
// The ad layer's rewarded video: one component on the "Ad" object, reached through static operations that
// act on it. Videos are loaded by the mediation itself; this layer only shows them. Only the latest
// request's callbacks and placement hear the outcome. The reward is reported once both the rewarded and
// the closed event have arrived, in either order, always after didHide. The two flags clear only when a
// reward is reported, so a video closed unrewarded leaves the next video's reward reported at its rewarded
// event.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "rewardsdk/services/ADDelegate.h"
#include "rewardsdk/services/AdSubscriptions.h"

class RewardVideoAd : public engine::Component {
 public:
  // Null before the ad layer is initialised.
  static RewardVideoAd* Instance() { return s_instance.Get(); }

  static void Show(std::string_view sceneType, ADDelegate::DidReward didReward = nullptr,
                   ADDelegate::DidFail didFail = nullptr, ADDelegate::DidHide didHide = nullptr);
  static bool HasRewardedVideo();
  // 1 when a video is available, else 0.
  static int getRewardedCount() { return HasRewardedVideo() ? 1 : 0; }

  ADDelegate::DidShow rewardVideoDidShowDelegate;
  ADDelegate::DidFail rewardVideoDidFailDelegate;
  ADDelegate::DidHide rewardVideoDidHideDelegate;
  ADDelegate::DidReward rewardVideoDidRewardDelegate;
  std::string mCacheSceneType;
  std::string mRequestCode;
  std::string mAdType = "rewarded";
  bool mAdRewarded = false;
  bool mAdClosed = false;

  void Awake() override;
  void OnDestroy() override;

 private:
  void Fail(const std::string& text);
  void ReportReward();
  static inline engine::Ref<RewardVideoAd> s_instance;
  AdSubscriptions<RewardVideoAd> m_subscriptions{*this};
};
