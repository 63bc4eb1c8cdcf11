/*
 * Converts pointer input into a target for the collector. On a press, Update records the screen
 * distance from finger to collector; while the finger is down it adds that offset to the pointer,
 * casts the sum onto the input plane and keeps the result as the finger's point. Steer then turns
 * that point and its smoothed speed into the target. The steps that need the collector are skipped
 * if Awake found no PlayerController on the same object.
 */
#include "game/InputController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "game/GameManager.h"
#include "game/PlayerController.h"

void InputController::Awake() { player = gameObject().GetComponent<PlayerController>(); }

void InputController::Start() { _mouseOffset = engine::Vec3(0.0f); }

// The finger's point and last pointer position are left alone because the next steering press
// overwrites them. The interface flag also survives, so a press that began on a panel still
// belongs to it.
void InputController::Reset() {
  _mouseOffset = engine::Vec3(0.0f);
  currentSwipeDelta = engine::Vec2(0.0f);
  m_fingerVelocity = engine::Vec3(0.0f);
  m_settling = false;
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
  // The status is read again after StartGame, so the press that starts play can also take hold of
  // the collector in the same frame.
  if (game->GetStatus() == GameStatus::Idle && pressed) game->StartGame();
  if (game->GetStatus() != GameStatus::Playing) return;

  const engine::Vec3 pointer = engine::Input::mousePosition();
  engine::Camera* camera = engine::Camera::main();
  PlayerController* collector = player.Get();
  const bool held = engine::Input::GetMouseButton(0);
  if (pressed) {
    // With the collector at screen (360, 400) and the finger at (300, 200) the offset is (60,
    // 200), so a drag to (310, 200) casts through (370, 400) and the collector does not jump to
    // the finger.
    if (camera && collector) _mouseOffset = camera->WorldToScreenPoint(collector->transform().position()) - pointer;
    _mousePosition = pointer;
    if (collector) m_fingerPoint = collector->transform().position();
    m_fingerVelocity = engine::Vec3(0.0f);
    m_settling = false;
  } else if (held || engine::Input::GetMouseButtonUp(0)) {
    const engine::Vec3 before = m_fingerPoint;
    // Measured from the last accepted pointer position, not the last frame, so slow drags add up:
    // at 2 pixels a frame and a dead zone of 5, the third frame's 6 pixels move the point.
    currentSwipeDelta = engine::Vec2(pointer - _mousePosition);
    if (glm::length(currentSwipeDelta) > DeadZone()) {
      const engine::Vec2 screen = engine::Camera::ScreenSize();
      if (collector && pointer.x > 0 && pointer.x < screen.x && pointer.y > 0 && pointer.y < screen.y)
        m_fingerPoint = KeepOnBoard(CastMouseInputToPlane(), *collector);
      _mousePosition = pointer;
    }
    if (const float dt = engine::Time::deltaTime(); dt > 0.0f) {
      const engine::Vec3 now = (m_fingerPoint - before) / dt;
      // The exponential weight ties smoothing to elapsed time, not frame count: a 0.02 s frame
      // takes in 1 - exp(-0.4), about 33%, of the difference.
      m_fingerVelocity += (now - m_fingerVelocity) * (1.0f - std::exp(-dt / kSpeedSmoothing));
    }
    if (!held) {
      // Without speed there is no lead, so the target settles on the finger's last point.
      m_fingerVelocity = engine::Vec3(0.0f);
      m_settling = true;
    }
  }
  if (collector && (held || m_settling)) m_settling = Steer(*collector, held) && !held;
  currentSwipeDelta = engine::Vec2(0.0f);
}

bool InputController::Steer(PlayerController& collector, bool held) {
  const engine::Vec3 at = collector.transform().position();
  engine::Vec3 gap = m_fingerPoint + Lead(collector) - at;
  gap.y = 0.0f;
  if (!held && glm::length(gap) < 0.005f) {
    collector.SetTargetPosition(m_fingerPoint);
    return false;
  }
  // With the collector at x 0, the finger's point at 0.5, no lead and a gain of 4, the target is x
  // 2 before clamping.
  collector.SetTargetPosition(collector.moveBounds().Clamp(engine::Vec3(at.x, m_fingerPoint.y, at.z) + gap * dragGain));
  return true;
}

float InputController::DeadZone() {
  const engine::Vec2 screen = engine::Camera::ScreenSize();
  // A 360 x 640 window gives scale 0.5 and a zone of 2.5 pixels; larger screens stay at 5.
  const float layoutScale = std::min(screen.x / 720.0f, screen.y / 1280.0f);
  return kDeadZonePixels * std::clamp(layoutScale, 0.0f, 1.0f);
}

engine::Vec2 InputController::PointerFor(const engine::Vec3& fingerPoint) const {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return engine::Vec2(0.0f);
  return engine::Vec2(camera->WorldToScreenPoint(fingerPoint) - _mouseOffset);
}

engine::Vec3 InputController::Lead(const PlayerController& collector) const {
  // What is left of the collector's time constant (within its full-speed distance it moves at distance / this)
  // once the gain has shortened it.
  const float timeConstant = collector._maxSpeedAtDistance / PlayerController::kFullSpeed / std::max(dragGain, 1.0f);
  engine::Vec3 lead = m_fingerVelocity * (leadShare * timeConstant);
  lead.y = 0.0f;
  const float length = glm::length(lead);
  // A lead of 2.4 with a limit of 1.2 is halved, keeping its direction.
  return length > maxLead ? lead * (maxLead / length) : lead;
}

engine::Vec3 InputController::KeepOnBoard(const engine::Vec3& point, const PlayerController& collector) {
  const BoardRect& bounds = collector.moveBounds();
  engine::Camera* camera = engine::Camera::main();
  if (bounds.Contains(point) || !camera) return bounds.Clamp(point);
  // The finger keeps hold of the collector at the edge: the offset follows, so a move back brings the
  // collector back at once instead of after the finger has made up the way it went past.
  const engine::Vec3 clamped = bounds.Clamp(point);
  const engine::Vec3 shift = camera->WorldToScreenPoint(clamped) - camera->WorldToScreenPoint(point);
  _mouseOffset += engine::Vec3(shift.x, shift.y, 0.0f);
  return clamped;
}

engine::Vec3 InputController::CastMouseInputToPlane() const {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return engine::Vec3(0.0f);
  const engine::Vec3 q = engine::Input::mousePosition() + _mouseOffset;
  engine::Ray ray = camera->ScreenPointToRay(engine::Vec2(q));
  if (auto hit = engine::Physics::Raycast(ray, kRayLength, inputHitLayer)) return hit->point;
  return engine::Vec3(0.0f);
}
