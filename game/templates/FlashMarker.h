#pragma once
// A marker that pulses while shown, pointing the player at the cubes and grooves still to fill.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class FlashMarker : public engine::Component {
 public:
  engine::Vec3 baseScale{1.0f};
  float period = 0.6f;

  void OnEnable() override { m_phase = 0.0f; }
  void Update() override;

 private:
  float m_phase = 0.0f;
};
