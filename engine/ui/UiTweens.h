#pragma once
// Tweens of interface values, on top of engine/tween (scales: Tweens::Scale on the transform). Each
// starts from the value at the moment it starts and ends silently if its component is destroyed.
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class RectTransform;

class UiTweens {
 public:
  static Tween AnchorPos(RectTransform& rect, const Vec2& to, float duration);
  static Tween AnchorPosX(RectTransform& rect, float to, float duration);
  static Tween AnchorPosY(RectTransform& rect, float to, float duration);
  // Alpha of an Image's or a Text's colour.
  static Tween Fade(Graphic& graphic, float toAlpha, float duration);
  static Tween Fade(CanvasGroup& group, float toAlpha, float duration);
  static Tween ColorTo(Graphic& graphic, const Color& to, float duration);
};

}  // namespace engine
