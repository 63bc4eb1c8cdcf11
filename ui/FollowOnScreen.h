#pragma once
// Keeps an interface object over a scene object as the main camera sees it (the drag hint on the collector,
// wherever the level's framing puts it). Its rectangle's pivot goes to the object's screen point.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

class FollowOnScreen : public engine::Component {
 public:
  // Scene content.
  engine::Ref<engine::GameObject> target;

  void LateUpdate() override;
};
