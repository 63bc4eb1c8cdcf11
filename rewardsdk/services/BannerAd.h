#pragma once
// The ad layer's banner: one component on the "Ad" object, reached through static operations that act on
// it. A show request replaces the banner and asks for a new one a tenth of a second later; a banner hidden
// before its load completes is hidden again when it loads, without a show callback.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/platform/AdMediation.h"
#include "rewardsdk/services/ADDelegate.h"
#include "rewardsdk/services/AdSubscriptions.h"

class BannerAd : public engine::Component {
 public:
  static constexpr float kLoadDelay = 0.1f;

  // Null before the ad layer is initialised.
  static BannerAd* Instance() { return s_instance.Get(); }

  static void ShowOnTop(std::string_view sceneType, ADDelegate::DidShow didShow = nullptr,
                        ADDelegate::DidFail didFail = nullptr);
  static void ShowOnBottom(std::string_view sceneType, ADDelegate::DidShow didShow = nullptr,
                           ADDelegate::DidFail didFail = nullptr);
  static void DisplayBanner();
  static void HideBanner();
  static void DestroyBanner();

  ADDelegate::DidShow bannerAdShow;
  ADDelegate::DidFail bannerAdShowFail;
  std::string mCacheSceneType;
  bool mCanShow = false;
  std::string mRequestCode;
  std::string mAdType = "ban";

  void Awake() override;
  void OnDestroy() override;

 private:
  static void ShowAt(engine::BannerPosition position, std::string_view sceneType, ADDelegate::DidShow didShow,
                     ADDelegate::DidFail didFail);
  engine::Coroutine LoadLater(engine::BannerPosition position);
  static inline engine::Ref<BannerAd> s_instance;
  AdSubscriptions<BannerAd> m_subscriptions{*this};
};
