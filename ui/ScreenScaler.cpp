/*
 * Keeps the scene's original match and field of view and derives the applied values from them on
 * each change of screen size, so repeated changes never add up. Awake captures the originals, then
 * Apply writes the scaler and camera, and Update calls Apply again when the size differs from the
 * last one applied.
 */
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
  // These must be read before Apply overwrites them.
  defaultScale = scaler->referenceResolution();
  m_sceneMatch = scaler->matchWidthOrHeight();
  engine::GameObject* cameraObject = gameObject().scene().Find("Main Camera");
  mainCamera = cameraObject ? cameraObject->GetComponent<engine::Camera>() : nullptr;
  if (engine::Camera* camera = mainCamera.Get()) m_sceneFieldOfView = camera->fieldOfView();
  Apply();
}

void ScreenScaler::Update() {
  if (engine::Camera::ScreenSize() != m_appliedScreen) Apply();
}

void ScreenScaler::Apply() {
  engine::CanvasScaler* scaler = canvasScaler.Get();
  if (!scaler) return;
  const engine::Vec2 screen = engine::Camera::ScreenSize();
  // Recorded before the size check, so an unusable size is not retried each frame.
  m_appliedScreen = screen;
  if (defaultScale.x <= 0.0f || screen.x <= 0.0f) return;
  // Height over width: a 1080 by 1920 reference gives 1.778 and a 1080 by 2340 screen 2.167, so
  // the field of view grows by about 10.2 degrees.
  const float a = defaultScale.y / defaultScale.x;
  const float r = screen.y / screen.x;
  const bool taller = r > a;
  scaler->SetMatchWidthOrHeight(taller ? 0.0f : m_sceneMatch);
  if (engine::Camera* camera = mainCamera.Get())
    camera->SetFieldOfView(taller ? m_sceneFieldOfView + (r - a) / 0.38f * 10.0f : m_sceneFieldOfView);
}
