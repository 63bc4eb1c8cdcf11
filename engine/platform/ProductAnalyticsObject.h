#pragma once
// The product analytics service's scene object: the bootstrap makes it from the service's template and
// initialises the service. Its events are put on file when the app is paused (a paused phone app may be
// killed) and the session ends with it; it is kept across scene loads.
#include "engine/core/Component.h"

namespace engine {

class ProductAnalyticsObject : public Component {
 public:
  void Awake() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;
};

}  // namespace engine
