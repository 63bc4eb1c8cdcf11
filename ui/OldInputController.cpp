/*
 * Turns pointer movement into movement of a target object by casting the pointer onto a physics
 * layer. FixedUpdate compares the current point with the one remembered from the press or the last
 * applied move, and replaces it only once a move is applied.
 */
#include "ui/OldInputController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

namespace {

float AngleDegrees(const engine::Quat& a, const engine::Quat& b) {
  // The absolute value is taken because q and -q are the same rotation. The cap keeps rounding
  // slightly above 1 from making acos return NaN.
  const float cosHalf = std::min(1.0f, std::abs(glm::dot(a, b)));
  return glm::degrees(2.0f * std::acos(cosHalf));
}

}  // namespace

engine::Vec3 OldInputController::PointUnderFinger() const {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return engine::Vec3(0.0f);
  const engine::Ray ray = camera->ScreenPointToRay(engine::Vec2(engine::Input::mousePosition()));
  if (auto hit = engine::Physics::Raycast(ray, kRayLength, inputHitLayer)) return hit->point;
  return engine::Vec3(0.0f);
}

void OldInputController::FixedUpdate() {
  const engine::Vec3 world = PointUnderFinger();
  const engine::Vec3 pointer = engine::Input::mousePosition();
  if (engine::Input::GetMouseButtonDown(0)) {
    m_lastMouseWorldPosition = world;
    m_lastMousePosition = pointer;
    return;
  }
  if (!engine::Input::GetMouseButton(0)) return;
  // Returns without updating the remembered points, so two steps of 6 pixels in one direction
  // count as 12 and pass on the second.
  if (glm::length(pointer - m_lastMousePosition) <= kMinPixels) return;
  const engine::Vec3 d = world - m_lastMouseWorldPosition;
  // A zero vector has no direction to look along.
  if (d == engine::Vec3(0.0f)) return;
  if (engine::GameObject* target = targetTransform.Get()) {
    engine::Transform& t = target->transform();
    const engine::Vec3 start = t.position();
    const engine::Quat look = engine::LookRotation(d);
    if (AngleDegrees(t.rotation(), look) > kTurnThresholdDegrees)
      t.SetRotation(glm::slerp(t.rotation(), look, std::clamp(rotSpeed * engine::Time::deltaTime(), 0.0f, 1.0f)));
    t.SetPosition(start + kFollow * d);
  }
  m_lastMouseWorldPosition = world;
  m_lastMousePosition = pointer;
}
