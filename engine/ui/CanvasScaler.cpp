/*
 * Turns a screen size into a canvas scale factor and remembers the last result, while Awake and
 * OnDestroy keep the link from the canvas on the same object up to date.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

void CanvasScaler::SetMatchWidthOrHeight(float match) { m_match = std::clamp(match, 0.0f, 1.0f); }

float CanvasScaler::ScaleFactorFor(const Vec2& screenSize) const {
  // A reference side of zero or less also falls back to the constant factor, which keeps the
  // divisions and logarithms below valid.
  if (m_mode == ScaleMode::ConstantPixelSize || m_reference.x <= 0.0f || m_reference.y <= 0.0f)
    return m_constantScale > 0.0f ? m_constantScale : 1.0f;
  // The settings are part of the cache key, so the setters need not reset the cache.
  Vec4 settings(m_reference, m_match, static_cast<float>(m_screenMatch));
  if (screenSize == m_cachedScreen && settings == m_cachedSettings) return m_cachedFactor;
  // With a 720x1280 reference, a 1440x1280 screen gives logs 1 and 0: match 0.5 yields 2^0.5,
  // about 1.41, Expand 1 and Shrink 2.
  float logWidth = std::log2(screenSize.x / m_reference.x);
  float logHeight = std::log2(screenSize.y / m_reference.y);
  m_cachedScreen = screenSize;
  m_cachedSettings = settings;
  switch (m_screenMatch) {
    case ScreenMatchMode::MatchWidthOrHeight: m_cachedFactor = std::exp2(logWidth + (logHeight - logWidth) * m_match); break;
    case ScreenMatchMode::Expand: m_cachedFactor = std::exp2(std::min(logWidth, logHeight)); break;
    case ScreenMatchMode::Shrink: m_cachedFactor = std::exp2(std::max(logWidth, logHeight)); break;
  }
  return m_cachedFactor;
}

void CanvasScaler::Awake() {
  if (auto* canvas = gameObject().GetComponent<Canvas>()) canvas->m_scaler = this;
}

void CanvasScaler::OnDestroy() {
  if (auto* canvas = gameObject().GetComponent<Canvas>(); canvas && canvas->m_scaler == this) canvas->m_scaler = nullptr;
}

}  // namespace engine
