#pragma once
// Fits the view to the screen's shape when the game starts: on a screen taller than the interface's
// reference shape the interface scales by width, and the main camera's field of view widens with the
// excess height so the board still fits.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasScaler.h"

class ScreenScaler : public engine::Component {
 public:
  void Awake() override;

 private:
  engine::Ref<engine::CanvasScaler> canvasScaler;
  engine::Vec2 defaultScale{0.0f};
  engine::Ref<engine::Camera> mainCamera;
};
