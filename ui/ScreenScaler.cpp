#include "ui/ScreenScaler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"

void ScreenScaler::Awake() {
  canvasScaler = gameObject().GetComponent<engine::CanvasScaler>();
  engine::CanvasScaler* scaler = canvasScaler.Get();
  if (!scaler) {
    engine::log::Error("ScreenScaler on {} finds no canvas scaler", gameObject().name());
    return;
  }
  defaultScale = scaler->referenceResolution();
  const engine::Vec2 screen = engine::Camera::ScreenSize();
  if (defaultScale.x <= 0.0f || screen.x <= 0.0f) return;
  const float a = defaultScale.y / defaultScale.x;
  const float r = screen.y / screen.x;
  if (r <= a) return;
  scaler->SetMatchWidthOrHeight(0.0f);
  engine::GameObject* cameraObject = gameObject().scene().Find("Main Camera");
  mainCamera = cameraObject ? cameraObject->GetComponent<engine::Camera>() : nullptr;
  if (engine::Camera* camera = mainCamera.Get()) camera->SetFieldOfView(camera->fieldOfView() + (r - a) / 0.38f * 10.0f);
}
