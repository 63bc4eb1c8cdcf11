#pragma once
// The monetisation facade: the game's one entry to advertisements, analytics and the rating prompt. It
// holds no state; every operation forwards to ZentilAds or ZentilAnalytics.
#include <functional>
#include <optional>
#include <string>

#include "monetisation/ZentilAnalytics.h"
#include "monetisation/ads/AdUnitType.h"
#include "monetisation/ads/InterstitialAdPlacement.h"
#include "monetisation/ads/RewardVideoPlacement.h"

class ZentilSauce {
 public:
  static constexpr const char* VERSION = "1.0.0";

  // The callback runs once the banner is displayed.
  static void ShowBanner(std::function<void()> onBannerDisplayed);
  static void HideBanner();
  // The callback runs when the interstitial is over or was not shown.
  static void ShowInterstitial(Zentil::Internal::Ads::InterstitialAdPlacement placement, std::function<void()> onComplete);
  static bool IsInterstitialAvailable();
  static void ResetInterstitialAd();
  static void SetInterstitialAdsDisplayConditions(int delayInSecondsBeforeFirstInterstitialAd,
                                                  int delayInSecondsBetweenInterstitialAds,
                                                  int maxGamesBetweenInterstitialAds);
  static void SetAdUnit(Zentil::Internal::Ads::AdUnitType adUnitType, const std::string& adUnit);
  // The callback hears true when the reward was earned.
  static void ShowRewardedVideo(Zentil::Internal::Ads::RewardVideoPlacement placement,
                                std::function<void(bool)> onComplete, const std::string& location = "");
  static bool IsRewardedVideoAvailable();

  static void OnGameStarted(int level);
  // Also counts one game for the interstitial conditions.
  static void OnGameFinished(int level, bool levelComplete);
  static void TrackCustomEvent(const std::string& eventName,
                               const std::optional<ZentilInternal::EventProperties>& eventProperties = std::nullopt);
  static void TrackAttributionCustomEvent(const std::string& eventName);

  static bool IsNeedRateUsApp(int currentLevel);
  static void RateUsApp();
};
