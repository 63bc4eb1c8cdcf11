#pragma once
// The facade's advertisement layer: one banner, one interstitial and one rewarded video, each bound to an
// ad unit of the ad mediation service once SetAdUnit names it, and the conditions that pace
// interstitials. Without an ad unit there is no ad object: shows call back at once and availability is
// false. The mediation service itself is started by the reward SDK's ad layer; this layer only loads and
// shows.
#include <functional>
#include <memory>
#include <string>

#include "monetisation/ads/AdUnitType.h"
#include "monetisation/ads/BannerAd.h"
#include "monetisation/ads/InterstitialAd.h"
#include "monetisation/ads/InterstitialAdDisplayConditions.h"
#include "monetisation/ads/InterstitialAdPlacement.h"
#include "monetisation/ads/RewardVideoPlacement.h"
#include "monetisation/ads/RewardedVideoAd.h"

namespace Zentil::Internal::Ads {

class ZentilAds {
 public:
  static void SetAdUnit(AdUnitType adUnitType, const std::string& adUnit);
  static void UpdateBannerAdUnit(const std::string& adUnit);
  static void UpdateInterstitialAdUnit(const std::string& adUnit);
  static void UpdateRewardedVideoAdUnit(const std::string& adUnit);
  // Replaces the conditions; the counters of earlier ones are lost.
  static void SetInterstitialAdsDisplayConditions(int delayInSecondsBeforeFirstInterstitialAd,
                                                  int delayInSecondsBetweenInterstitialAds,
                                                  int maxGamesBetweenInterstitialAds);

  static void ShowBanner(std::function<void()> onBannerDisplayed);
  static void HideBanner();
  // onComplete runs once: when the interstitial is over, or at once when none is shown.
  static void ShowInterstitial(InterstitialAdPlacement placement, std::function<void()> onComplete);
  // onComplete hears true when the reward is earned; false at once when no video is shown.
  static void ShowRewardedVideo(RewardVideoPlacement placement, std::function<void(bool)> onComplete,
                                const std::string& location);
  static bool IsInterstitialAvailable();
  static bool IsRewardedVideoAvailable();
  static void OnGamePlayed();
  // As after a displayed interstitial, when there is an interstitial.
  static void ResetInterstitialAd();

  static BannerAd* bannerAd();
  static InterstitialAd* interstitialAd();
  static RewardedVideoAd* rewardedVideoAd();
  // Null until set, or until a call that needs conditions makes the default ones (60 s, 60 s, 3 games).
  static InterstitialAdDisplayConditions* interstitialAdDisplayConditions();
  // Destroys every ad object and drops the conditions (an app restart, tests).
  static void Reset();
};

}  // namespace Zentil::Internal::Ads
