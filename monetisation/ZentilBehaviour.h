#pragma once
// The facade's one scene object, at the root of the scene: starts the product analytics service from its
// template, refuses a second instance once the first has had its first update, and on each resume
// applies the design render resolution and tells the ad mediation service of pauses and resumes.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/platform/Application.h"

namespace ZentilInternal {

class ZentilBehaviour : public engine::Component {
 public:
  static constexpr int DESIGN_WIDTH = 720;
  static constexpr int DESIGN_HEIGHT = 1280;
  static constexpr float DESIGN_ASPECT = 0.5625f;

  // Scene content: the template of the analytics service's object.
  std::string _analyticsPrefab;
  int scaleWidth = 0;
  int scaleHeight = 0;

  static ZentilBehaviour* instance() { return _instance.Get(); }
  static bool isInitialized() { return _isInitialized; }
  // Whether this object's creation step started the facade (it is refused when misplaced or a duplicate).
  bool started() const { return m_started; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool pauseStatus) override;

  // Renders screens larger than the design size at the design size, alternating the width's lowest bit
  // on each call.
  void SetDesignContentScale();

  // Configuration of the analytics service's keys per platform, with the app's version as build.
  static void AddOrUpdatePlatform(engine::RuntimePlatform platform, const std::string& gameKey,
                                  const std::string& secretKey);
  static void RemovePlatform(engine::RuntimePlatform platform);

 private:
  bool InitAnalytics();

  static inline engine::Ref<ZentilBehaviour> _instance;
  static inline bool _isInitialized = false;
  bool m_started = false;
};

}  // namespace ZentilInternal
