/*
 * Scales the object along a sine wave, one cycle per `period` seconds of unscaled time.
 */
#include "game/templates/FlashMarker.h"

#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void FlashMarker::Update() {
  m_phase += engine::Time::unscaledDeltaTime() / period;
  // Ranges from 0.55 to 1.05 times baseScale.
  const float pulse = 0.8f + 0.25f * std::sin(m_phase * 2.0f * std::numbers::pi_v<float>);
  transform().SetLocalScale(baseScale * pulse);
}
