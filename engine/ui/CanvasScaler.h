#pragma once
// Scales a canvas to the screen. ScaleWithScreenSize blends, in log space, the width ratio (match 0) and
// the height ratio (match 1) between the screen and the reference resolution, so a layout authored at
// 720x1280 keeps its proportions on any screen; with the Expand screen match it takes the smaller of the two
// ratios, so the canvas is never smaller than the reference on either side and the whole layout stays on
// screen; Shrink takes the larger. ConstantPixelSize uses a fixed factor.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class CanvasScaler : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

  ScaleMode uiScaleMode() const { return m_mode; }
  void SetUiScaleMode(ScaleMode mode) { m_mode = mode; }
  Vec2 referenceResolution() const { return m_reference; }
  void SetReferenceResolution(const Vec2& resolution) { m_reference = resolution; }
  ScreenMatchMode screenMatchMode() const { return m_screenMatch; }
  void SetScreenMatchMode(ScreenMatchMode mode) { m_screenMatch = mode; }
  float matchWidthOrHeight() const { return m_match; }
  void SetMatchWidthOrHeight(float match);
  float constantScaleFactor() const { return m_constantScale; }
  void SetConstantScaleFactor(float factor) { m_constantScale = factor; }

  // Screen pixels per canvas unit for a screen of this size.
  float ScaleFactorFor(const Vec2& screenSize) const;

  void Awake() override;
  void OnDestroy() override;

 private:
  ScaleMode m_mode = ScaleMode::ScaleWithScreenSize;
  ScreenMatchMode m_screenMatch = ScreenMatchMode::MatchWidthOrHeight;
  Vec2 m_reference{720.0f, 1280.0f};
  float m_match = 0.0f;
  float m_constantScale = 1.0f;
  // The last answer, asked for by every rectangle of the canvas each frame.
  mutable Vec2 m_cachedScreen{0.0f};
  mutable Vec4 m_cachedSettings{0.0f};
  mutable float m_cachedFactor = 1.0f;
};

}  // namespace engine
