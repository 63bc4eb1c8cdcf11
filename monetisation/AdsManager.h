#pragma once
// The game's ad wrapper: asks the facade for the banner at its first update and forwards show requests
// to it. Rewarded-video availability is asked of the ad mediation service directly, since the game's
// videos play through the reward SDK's ad layer. The first instance lives for the whole run; later ones
// stay inert.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "monetisation/ads/InterstitialAdPlacement.h"
#include "monetisation/ads/RewardVideoPlacement.h"

class AdsManager : public engine::Component {
 public:
  static AdsManager* instance() { return s_instance.Get(); }
  static bool isInitialized() { return s_isInitialized; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  static void ShowBanner();
  static bool IsVideoReady();
  static void ShowInterstitial(Zentil::Internal::Ads::InterstitialAdPlacement placement, std::function<void()> callback);
  static void ShowVideo(Zentil::Internal::Ads::RewardVideoPlacement placement, std::function<void(bool)> callback);
  static void ShowUserRequestedAd(Zentil::Internal::Ads::RewardVideoPlacement placement,
                                  std::function<void(bool)> callback, const std::string& location);
  static bool IsRewardedVideoAvailable();
  // An empty location never asks about capping.
  static bool CanShowUserRequestedAd(const std::string& location);
  static void ResetInterstitialAd();

 private:
  static void MyBannerDisplayedCallback() {}

  static inline engine::Ref<AdsManager> s_instance;
  static inline bool s_isInitialized = false;
  bool m_active = false;
};
