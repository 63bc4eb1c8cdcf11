#pragma once
// Drags a target object across the input plane by 70 % of the finger's movement, turning it towards
// where it goes. Movements of 10 pixels or less add up until they pass that. Moves the target directly,
// whatever the game's status.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class OldInputController : public engine::Component {
 public:
  static constexpr float kRayLength = 50.0f;
  static constexpr float kMinPixels = 10.0f;
  static constexpr float kFollow = 0.7f;
  static constexpr float kTurnThresholdDegrees = 5.0f;

  // Scene content.
  int inputHitLayer = 0;
  engine::Ref<engine::GameObject> targetTransform;
  float rotSpeed = 360.0f;  // degrees per second

  void FixedUpdate() override;
  // The input plane's point under the finger; the world origin when the ray misses.
  engine::Vec3 PointUnderFinger() const;

 private:
  engine::Vec3 m_lastMouseWorldPosition{0.0f};
  engine::Vec3 m_lastMousePosition{0.0f};
};
