/*
 * Routes banner, interstitial and rewarded-video requests to ZentilSauce through static methods,
 * so callers need no instance. Awake claims the single-instance role, and only an object that
 * claimed it shows the banner in Start and clears the shared state in OnDestroy.
 */
#include "monetisation/AdsManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/AdMediation.h"
#include "monetisation/ZentilSauce.h"

void AdsManager::Awake() {
  // A later instance leaves with m_active still false, which keeps its Start and OnDestroy away
  // from the live one's state.
  if (s_isInitialized) return;
  s_instance = this;
  gameObject().scene().DontDestroyOnLoad(&gameObject());
  s_isInitialized = true;
  m_active = true;
}

void AdsManager::Start() {
  if (m_active) ShowBanner();
}

void AdsManager::OnDestroy() {
  // The live instance ends with the app; the next app makes a new one.
  if (!m_active) return;
  s_instance = {};
  s_isInitialized = false;
}

void AdsManager::ShowBanner() { ZentilSauce::ShowBanner(&AdsManager::MyBannerDisplayedCallback); }

// Asks the facade, while IsRewardedVideoAvailable asks the mediation service, so the two answers
// may differ.
bool AdsManager::IsVideoReady() { return ZentilSauce::IsRewardedVideoAvailable(); }

void AdsManager::ShowInterstitial(Zentil::Internal::Ads::InterstitialAdPlacement placement, std::function<void()> callback) {
  ZentilSauce::ShowInterstitial(placement, std::move(callback));
}

void AdsManager::ShowVideo(Zentil::Internal::Ads::RewardVideoPlacement placement, std::function<void(bool)> callback) {
  ZentilSauce::ShowRewardedVideo(placement, std::move(callback), "");
}

void AdsManager::ShowUserRequestedAd(Zentil::Internal::Ads::RewardVideoPlacement placement,
                                     std::function<void(bool)> callback, const std::string& location) {
  ZentilSauce::ShowRewardedVideo(placement, std::move(callback), location);
}

bool AdsManager::IsRewardedVideoAvailable() { return engine::AdMediation::IsRewardedVideoAvailable(); }

bool AdsManager::CanShowUserRequestedAd(const std::string& location) {
  // A capped location answers false without asking for availability; otherwise availability
  // decides.
  if (location.empty() || !engine::AdMediation::IsRewardedVideoPlacementCapped(location))
    return IsRewardedVideoAvailable();
  return false;
}

void AdsManager::ResetInterstitialAd() { ZentilSauce::ResetInterstitialAd(); }
