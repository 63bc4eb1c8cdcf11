#pragma once
// Fits the view to the screen's shape: on a screen taller than the interface's reference shape the
// interface scales by width, and the main camera's field of view widens with the excess height so the board
// still fits. It decides when the game starts and again whenever the screen's shape changes (a turned
// phone, a resized window), from the scene's own match and field of view.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasScaler.h"

class ScreenScaler : public engine::Component {
 public:
  void Awake() override;
  void Update() override;

 private:
  void Apply();

  engine::Ref<engine::CanvasScaler> canvasScaler;
  engine::Vec2 defaultScale{0.0f};
  engine::Ref<engine::Camera> mainCamera;
  float m_sceneMatch = 1.0f;
  float m_sceneFieldOfView = 60.0f;
  engine::Vec2 m_appliedScreen{0.0f};
};
