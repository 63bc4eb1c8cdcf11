#pragma once
// The ad layer's interstitial: one component on the "Ad" object, reached through static operations that
// act on it. Only the latest show request's callbacks and placement hear the outcome. A show request that
// finds none ready fails and starts a load, unless one is running, when it is dropped without a callback;
// every close starts the next load. Every step reports its funnel event with the current request code.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "rewardsdk/services/ADDelegate.h"
#include "rewardsdk/services/AdSubscriptions.h"

class InterstitialAd : public engine::Component {
 public:
  // Null before the ad layer is initialised.
  static InterstitialAd* Instance() { return s_instance.Get(); }

  static void Show(std::string_view sceneType, ADDelegate::DidFail didFail = nullptr,
                   ADDelegate::DidHide didHide = nullptr);
  static void Load();
  static bool HasInterstitial();
  // 1 when an interstitial is ready, else 0.
  static int getInterstitialCount() { return HasInterstitial() ? 1 : 0; }

  ADDelegate::DidShow interstitialDidShowDelegate;
  ADDelegate::DidFail interstitialDidFailDelegate;
  ADDelegate::DidHide interstitialDidHideDelegate;
  std::string mCacheSceneType;
  bool mLoading = false;
  std::string mRequestCode;
  std::string mAdType = "ins";

  void Awake() override;
  void OnDestroy() override;

 private:
  void Fail();
  static inline engine::Ref<InterstitialAd> s_instance;
  AdSubscriptions<InterstitialAd> m_subscriptions{*this};
};
