#include "game/InputController.h"

#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "game/GameManager.h"
#include "game/PlayerController.h"

void InputController::Awake() { player = gameObject().GetComponent<PlayerController>(); }

void InputController::Start() { _mouseOffset = engine::Vec3(0.0f); }

void InputController::Reset() {
  _mouseOffset = engine::Vec3(0.0f);
  currentSwipeDelta = engine::Vec2(0.0f);
}

bool InputController::IsPressOnInterface() {
  const int fingerId = engine::Input::touchCount() > 0 ? engine::Input::GetTouch(0).fingerId : 0;
  engine::EventSystem* events = engine::EventSystem::current();
  return events && events->IsPointerOverGameObject(fingerId);
}

void InputController::Update() {
  const bool pressed = engine::Input::GetMouseButtonDown(0);
  // A press that lands on the interface (a panel's backing, a button, a modal) belongs to the interface
  // until the finger lifts: it neither starts play nor steers, whatever it crosses on the way.
  if (pressed) m_pressOnInterface = IsPressOnInterface();
  if (m_pressOnInterface) {
    if (!engine::Input::GetMouseButton(0)) m_pressOnInterface = false;
    return;
  }
  GameManager* game = GameManager::Instance();
  if (game->GetStatus() == GameStatus::Idle && pressed) game->StartGame();
  if (game->GetStatus() != GameStatus::Playing) return;

  const engine::Vec3 pointer = engine::Input::mousePosition();
  engine::Camera* camera = engine::Camera::main();
  PlayerController* collector = player.Get();
  if (pressed) {
    if (camera && collector) _mouseOffset = camera->WorldToScreenPoint(collector->transform().position()) - pointer;
    _mousePosition = pointer;
  } else if (engine::Input::GetMouseButton(0)) {
    currentSwipeDelta = engine::Vec2(pointer - _mousePosition);
    if (glm::length(currentSwipeDelta) > kDeadZonePixels) {
      const engine::Vec2 screen = engine::Camera::ScreenSize();
      if (collector && pointer.x > 0 && pointer.x < screen.x && pointer.y > 0 && pointer.y < screen.y)
        collector->SetTargetPosition(CastMouseInputToPlane());
      _mousePosition = pointer;
    }
  }
  currentSwipeDelta = engine::Vec2(0.0f);
}

engine::Vec3 InputController::CastMouseInputToPlane() const {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return engine::Vec3(0.0f);
  const engine::Vec3 q = engine::Input::mousePosition() + _mouseOffset;
  engine::Ray ray = camera->ScreenPointToRay(engine::Vec2(q));
  if (auto hit = engine::Physics::Raycast(ray, kRayLength, inputHitLayer)) return hit->point;
  return engine::Vec3(0.0f);
}
