/*
 * Hands the game's calls on to the static classes behind it: banner, interstitial and rewarded
 * video calls go to ZentilAds, while game progress, custom events and the rating prompt go to
 * ZentilAnalytics. Callbacks come in by value and are moved along, so no further copy is made
 * here. Answers come straight back from the class asked, with nothing cached in between. The end
 * of a game is the one call that reaches both classes.
 */
#include "monetisation/ZentilSauce.h"

#include "monetisation/ads/ZentilAds.h"

using Zentil::Internal::Ads::ZentilAds;
using ZentilInternal::ZentilAnalytics;

void ZentilSauce::ShowBanner(std::function<void()> onBannerDisplayed) { ZentilAds::ShowBanner(std::move(onBannerDisplayed)); }

void ZentilSauce::HideBanner() { ZentilAds::HideBanner(); }

void ZentilSauce::ShowInterstitial(Zentil::Internal::Ads::InterstitialAdPlacement placement,
                                   std::function<void()> onComplete) {
  ZentilAds::ShowInterstitial(placement, std::move(onComplete));
}

bool ZentilSauce::IsInterstitialAvailable() { return ZentilAds::IsInterstitialAvailable(); }

void ZentilSauce::ResetInterstitialAd() { ZentilAds::ResetInterstitialAd(); }

void ZentilSauce::SetInterstitialAdsDisplayConditions(int delayInSecondsBeforeFirstInterstitialAd,
                                                      int delayInSecondsBetweenInterstitialAds,
                                                      int maxGamesBetweenInterstitialAds) {
  ZentilAds::SetInterstitialAdsDisplayConditions(delayInSecondsBeforeFirstInterstitialAd,
                                                 delayInSecondsBetweenInterstitialAds, maxGamesBetweenInterstitialAds);
}

void ZentilSauce::SetAdUnit(Zentil::Internal::Ads::AdUnitType adUnitType, const std::string& adUnit) {
  ZentilAds::SetAdUnit(adUnitType, adUnit);
}

void ZentilSauce::ShowRewardedVideo(Zentil::Internal::Ads::RewardVideoPlacement placement,
                                    std::function<void(bool)> onComplete, const std::string& location) {
  ZentilAds::ShowRewardedVideo(placement, std::move(onComplete), location);
}

bool ZentilSauce::IsRewardedVideoAvailable() { return ZentilAds::IsRewardedVideoAvailable(); }

void ZentilSauce::OnGameStarted(int level) { ZentilAnalytics::OnGameStarted(level); }

void ZentilSauce::OnGameFinished(int level, bool levelComplete) {
  ZentilAnalytics::OnGameFinished(level, levelComplete);
  // Counted after the report and whatever levelComplete says, so a lost level counts towards the
  // next interstitial just as a won one does.
  ZentilAds::OnGamePlayed();
}

void ZentilSauce::TrackCustomEvent(const std::string& eventName,
                                   const std::optional<ZentilInternal::EventProperties>& eventProperties) {
  // The design event carries the name alone; eventProperties go only into the Facebook call below,
  // which is made even when they are nullopt.
  ZentilAnalytics::NewDesignEvent(eventName);
  ZentilAnalytics::TrackFacebookCustomEvent(eventName, eventProperties);
}

void ZentilSauce::TrackAttributionCustomEvent(const std::string& /*eventName*/) {}

bool ZentilSauce::IsNeedRateUsApp(int currentLevel) { return ZentilAnalytics::IsNeedRateUsApp(currentLevel); }

void ZentilSauce::RateUsApp() { ZentilAnalytics::RateUsApp(); }
