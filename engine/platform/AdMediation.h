#pragma once
// Desktop stand-in of a phone ad mediation service: interstitials, rewarded videos and banners with the
// events such a service sends. Loads answer after a delay and fill by a rate; an ad plays for a fixed
// length. Time is the app's frame time (simulated when headless) and fills are drawn from a seeded
// generator, so a headless run repeats exactly. Loads fail while the engine finds no network. Every event is queued and delivered on the main thread by
// the app's frame loop. In a window an ad is a full-screen overlay with a countdown and a close button,
// and a visible banner a strip at the top or bottom of the screen; headless an ad closes itself when it
// has played and banners are only counted.
//   AdMediation::events().rewardedRewarded.Subscribe([](const std::string& name, int amount) { ... });
//   AdMediation::Init("app-key");
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Event.h"

namespace engine {

struct AdMediationSettings {
  float fillRate = 1.0f;   // share of loads that get an ad, 0..1
  float loadDelay = 1.0f;  // seconds from a load request to its answer
  float adLength = 5.0f;   // seconds an ad plays before it pays its reward and can be closed
  std::uint32_t seed = 1;
  std::string rewardName = "Reward";
  int rewardAmount = 1;
  // Rewarded-video placements shown at most this many times a run; unnamed ones never cap.
  std::map<std::string, int, std::less<>> placementCaps;
  // Bad members are logged and keep their defaults.
  static AdMediationSettings FromJson(const nlohmann::json& json);
};

struct AdError {
  int code = 0;
  std::string description;
};

enum class BannerPosition { Top, Bottom };

class AdMediation {
 public:
  struct Events {
    Event<> interstitialReady;
    Event<const AdError&> interstitialLoadFailed;
    Event<> interstitialOpened, interstitialShowSucceeded, interstitialClicked, interstitialClosed;
    Event<const AdError&> interstitialShowFailed;
    Event<bool> rewardedAvailabilityChanged;
    Event<> rewardedOpened, rewardedStarted, rewardedEnded, rewardedClicked, rewardedClosed;
    Event<const std::string&, int> rewardedRewarded;  // reward name, amount
    Event<const AdError&> rewardedShowFailed;
    Event<> bannerLoaded, bannerClicked, bannerScreenPresented, bannerScreenDismissed, bannerLeftApplication;
    Event<const AdError&> bannerLoadFailed;
  };
  static Events& events();

  // Settings come from the record "AdMediation" when Init finds none set before.
  static void SetSettings(const AdMediationSettings& settings);
  static const AdMediationSettings& settings();

  static bool ValidateIntegration();
  // False, logged, for an empty key. Hooks the event delivery into the running app and starts loading
  // a rewarded video.
  static bool Init(std::string_view appKey);
  static bool IsInitialized();
  static void OnApplicationPause(bool paused);

  static void LoadInterstitial();
  static bool IsInterstitialReady();
  static void ShowInterstitial();

  // Rewarded videos load by themselves, after Init and after each one shown.
  static bool IsRewardedVideoAvailable();
  static void ShowRewardedVideo();
  // Under a placement name (empty: none). A capped placement fails to show with "Placement capped".
  static void ShowRewardedVideo(std::string_view placementName);
  static bool IsRewardedVideoPlacementCapped(std::string_view placementName);

  static void LoadBanner(BannerPosition position);
  static void DisplayBanner();
  static void HideBanner();
  static void DestroyBanner();
  static bool IsBannerVisible();

  static bool IsShowingAd();
  // The overlay's close button: ends the ad on screen once it has played.
  static void CloseAd();
  // The overlay's skip button on a rewarded video: it closes at once and pays nothing.
  static void SkipAd();
  // A press on the ad on screen (in a window, anywhere on the overlay but its buttons).
  static void ClickAd();
  // A press on the visible banner (in a window, the strip itself).
  static void ClickBanner();
  // Banners displayed since Init; in a window each also draws a strip at its edge of the screen.
  static int BannerImpressions();

  // Moves simulated time on and delivers the events now due, in order. The frame loop calls it.
  static void Advance(float seconds);
  // Back to the state before Init (tests and app restarts).
  static void Shutdown();
};

}  // namespace engine
