#pragma once
// Fits its object's rectangle, once when it is made, to the part of the screen that notches and rounded
// corners leave free, as anchors inside a parent that spans the screen.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
}

class SafeAreaPanel : public engine::Component {
 public:
  void Awake() override;

 private:
  engine::Ref<engine::RectTransform> target;
};
