/*
 * Turns the screen's safe area into anchor fractions for the object's rectangle as it wakes.
 */
#include "rewardsdk/ui/SafeAreaPanel.h"

#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"

void SafeAreaPanel::Awake() {
  target = &engine::RectTransform::Of(gameObject());
  const engine::Vec2 screen = engine::Camera::ScreenSize();
  // A screen without a size would make the divisions below divide by zero.
  if (screen.x <= 0.0f || screen.y <= 0.0f) return;
  const engine::Rect2D area = engine::SafeArea::ScreenSafeArea();
  // An inset of 100 on a screen 2000 wide gives an anchor of 0.05.
  target->SetAnchorMin(area.min / screen);
  target->SetAnchorMax(area.max / screen);
}
