/*
 * Holds one safe area shared by the whole process and applies it to a rectangle as anchors with
 * zero offsets.
 */
#include "engine/ui/SafeArea.h"

#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
std::optional<Rect2D> g_safeArea;
}

Rect2D SafeArea::ScreenSafeArea() {
  Vec2 screen = Camera::ScreenSize();
  if (!g_safeArea) return {{0.0f, 0.0f}, screen};
  return {glm::clamp(g_safeArea->min, Vec2(0.0f), screen), glm::clamp(g_safeArea->max, Vec2(0.0f), screen)};
}

void SafeArea::SetScreenSafeArea(std::optional<Rect2D> area) { g_safeArea = area; }

void SafeArea::SetLayout(RectTransform& self) {
  Vec2 screen = Camera::ScreenSize();
  Rect2D area = ScreenSafeArea();
  // Dividing by the screen size turns pixels into fractions: an edge at 100 of 2000 becomes 0.05.
  self.SetAnchors(area.min / screen, area.max / screen);
  self.SetOffsets({0.0f, 0.0f}, {0.0f, 0.0f});
}

}  // namespace engine
