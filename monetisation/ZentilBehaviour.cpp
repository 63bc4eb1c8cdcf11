/*
 * Starts the analytics service from a root-level scene object that is kept across scene loads.
 * Awake turns away a misplaced or duplicate object, records the instance and runs InitAnalytics;
 * Start marks the facade initialized only if that succeeded. Resuming the app reapplies a render
 * size that is worked out once and then kept in scaleWidth and scaleHeight.
 */
#include "monetisation/ZentilBehaviour.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/platform/AdMediation.h"
#include "engine/platform/ProductAnalytics.h"
#include "engine/platform/ProductAnalyticsObject.h"
#include "engine/render/Screen.h"
#include "engine/resources/Resources.h"
#include "monetisation/ZentilLogger.h"
#include "monetisation/ZentilSauce.h"

namespace ZentilInternal {

using Zentil::Internal::Logger::ZentilLogger;

void ZentilBehaviour::Awake() {
  // Leaving before _instance is set keeps m_started false, so Start does nothing for this object.
  if (transform().parent()) {
    engine::log::Error("ZentilBehaviour prefab HAS to be at the ROOT level!");
    return;
  }
  if (_isInitialized) {
    ZentilLogger::Warn(
        "ZentilSauce is already initialized! Please avoid creating multiple instance of ZentilSauce. This object "
        "will be destroyed...");
    gameObject().scene().Destroy(&gameObject());
    return;
  }
  _instance = this;
  gameObject().scene().DontDestroyOnLoad(&gameObject());
  ZentilLogger::Log("ZentilSauceBehaviour",
                    std::string("Initializing ZentilSauce v") + ZentilSauce::VERSION + " on " + gameObject().name());
  m_started = InitAnalytics();
}

bool ZentilBehaviour::InitAnalytics() {
  engine::Scene& scene = gameObject().scene();
  if (scene.FindObjectOfType<engine::ProductAnalyticsObject>(true)) {
    engine::log::Error(
        "ZentilBehaviour: a product analytics object was added to the scene by hand; remove it, the facade makes "
        "and manages its own");
    return false;
  }
  engine::GameObject* analytics = engine::Resources::Instantiate(_analyticsPrefab);
  if (!analytics || !analytics->GetComponent<engine::ProductAnalyticsObject>()) {
    engine::log::Error("ZentilBehaviour: the analytics template \"{}\" does not make a product analytics object",
                       _analyticsPrefab);
    // The template made an object of the wrong kind; it is destroyed so that it does not linger in
    // the scene.
    if (analytics) scene.Destroy(analytics);
    return false;
  }
  engine::ProductAnalyticsSettings& settings = engine::ProductAnalytics::settings();
  // Both log switches are turned off before Initialize, so the service starts with them already
  // set.
  settings.infoLogBuild = false;
  settings.infoLogEditor = false;
  analytics->SetActive(true);
  engine::ProductAnalytics::Initialize();
  return true;
}

void ZentilBehaviour::Start() {
  // A refused object starts nothing, so a well-placed one may still start the facade.
  if (m_started && !_isInitialized) _isInitialized = true;
}

// A destroyed duplicate is not the recorded instance, so it returns with the live one's state
// intact.
void ZentilBehaviour::OnDestroy() {
  // The live instance ends with the app; a new app starts the facade afresh.
  if (_instance.Get() != this) return;
  _instance = {};
  _isInitialized = false;
}

void ZentilBehaviour::OnApplicationPause(bool pauseStatus) {
  if (!pauseStatus) SetDesignContentScale();
  engine::AdMediation::OnApplicationPause(pauseStatus);
}

// Stretches one side of the design size to match the display's aspect. A 1440 by 2880 display has
// ratio 0.5, below 0.5625, so the height becomes 720 / 0.5 = 1440, and as 720 / 1440 is below 1
// the size kept is 720 by 1440.
void ZentilBehaviour::SetDesignContentScale() {
  // Width 0 means no size is stored yet; with a height set beside it, nothing is computed or
  // applied.
  if (scaleWidth == 0 && scaleHeight != 0) return;
  if (scaleWidth == 0) {
    const engine::Resolution display = engine::Screen::currentResolution();
    if (display.width < 1 || display.height < 1) return;
    const float ratio = static_cast<float>(display.width) / static_cast<float>(display.height);
    int designWidth = DESIGN_WIDTH;
    int designHeight = DESIGN_HEIGHT;
    if (ratio > DESIGN_ASPECT) designWidth = static_cast<int>(std::floor(static_cast<float>(DESIGN_HEIGHT) * ratio));
    else if (ratio < DESIGN_ASPECT) designHeight = static_cast<int>(std::floor(static_cast<float>(DESIGN_WIDTH) / ratio));
    // A display no wider than the computed width stores nothing, so the resolution stays as it is
    // and the next call computes again.
    if (static_cast<float>(designWidth) / static_cast<float>(display.width) < 1.0f) {
      scaleWidth = designWidth;
      scaleHeight = designHeight;
    }
  }
  if (scaleWidth >= 1 && scaleHeight >= 1) {
    // The flipped width is kept, so 720 is requested as 721, then 720, then 721, and each request
    // differs from the one before.
    scaleWidth ^= 1;
    engine::Screen::SetResolution(scaleWidth, scaleHeight, true);
  }
}

void ZentilBehaviour::AddOrUpdatePlatform(engine::RuntimePlatform platform, const std::string& gameKey,
                                          const std::string& secretKey) {
  engine::ProductAnalytics::settings().AddOrUpdatePlatform({platform, gameKey, secretKey, engine::Application::version()});
}

void ZentilBehaviour::RemovePlatform(engine::RuntimePlatform platform) {
  engine::ProductAnalytics::settings().RemovePlatform(platform);
}

}  // namespace ZentilInternal
