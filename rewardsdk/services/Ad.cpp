/*
 * Starts the ad layer once: Init puts the root component and the three ad components on one
 * object, then starts the mediation and, if that succeeds, asks for a first interstitial. Pause
 * changes are logged and passed on.
 */
#include "rewardsdk/services/Ad.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/platform/AdMediation.h"

void Ad::Init(std::string_view adKey) {
  // A repeated call ends here and its adKey is ignored, until OnDestroy clears the flag.
  if (_isInitialized) return;
  engine::Scene& scene = engine::Scene::Active();
  if (!scene.Find("Ad")) {
    engine::GameObject* object = scene.CreateObject("Ad");
    object->AddComponent<Ad>();
    object->AddComponent<InterstitialAd>();
    object->AddComponent<RewardVideoAd>();
    object->AddComponent<BannerAd>();
    scene.DontDestroyOnLoad(object);
  }
  _isInitialized = true;
  engine::log::Info("ad layer {} on the desktop ad mediation", version);
  engine::AdMediation::ValidateIntegration();
  // The first interstitial is asked for directly: it is not part of the funnel.
  if (engine::AdMediation::Init(adKey)) engine::AdMediation::LoadInterstitial();
}

void Ad::OnApplicationPause(bool paused) {
  engine::log::Info("app {}", paused ? "paused" : "resumed");
  engine::AdMediation::OnApplicationPause(paused);
}
