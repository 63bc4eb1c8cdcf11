/*
 * Advances the scaled and unscaled clocks: a 0.02 second frame at time scale 0.5 adds 0.01 to
 * scaled time.
 */
#include "engine/core/Time.h"

namespace engine {

void Time::BeginFrame(float unscaledDelta) {
  s_unscaledDeltaTime = unscaledDelta;
  s_deltaTime = unscaledDelta * s_timeScale;
  s_unscaledTime += unscaledDelta;
  s_time += s_deltaTime;
}

// Leaves the fixed step length as it is.
void Time::Reset() {
  s_deltaTime = s_unscaledDeltaTime = 0.0f;
  s_timeScale = 1.0f;
  s_time = s_unscaledTime = 0.0;
  s_frameCount = 0;
  s_inFixedStep = false;
}

}  // namespace engine
