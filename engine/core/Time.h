#pragma once
// Frame clock of the running app. The main loop advances it; everything else reads it.
#include <cstdint>

namespace engine {

class Time {
 public:
  // Scaled seconds of the current frame; inside a physics-step update it is the fixed step.
  static float deltaTime() { return s_inFixedStep ? s_fixedDeltaTime : s_deltaTime; }
  static float unscaledDeltaTime() { return s_unscaledDeltaTime; }
  static float fixedDeltaTime() { return s_fixedDeltaTime; }
  static float timeScale() { return s_timeScale; }
  static void SetTimeScale(float scale) { s_timeScale = scale < 0.0f ? 0.0f : scale; }
  // Scaled and unscaled seconds since start.
  static double time() { return s_time; }
  static double unscaledTime() { return s_unscaledTime; }
  static std::int64_t frameCount() { return s_frameCount; }

  // Main loop only.
  static void BeginFrame(float unscaledDelta);
  static void EndFrame() { ++s_frameCount; }
  static void SetInFixedStep(bool inFixedStep) { s_inFixedStep = inFixedStep; }
  static void Reset();

 private:
  static inline float s_deltaTime = 0.0f;
  static inline float s_unscaledDeltaTime = 0.0f;
  static inline float s_fixedDeltaTime = 0.02f;
  static inline float s_timeScale = 1.0f;
  static inline double s_time = 0.0;
  static inline double s_unscaledTime = 0.0;
  static inline std::int64_t s_frameCount = 0;
  static inline bool s_inFixedStep = false;
};

}  // namespace engine
