/*
 * Splits steering between two callbacks: Update turns the pointer into a direction and a swipe
 * length, and FixedUpdate reads both to drive the rigid body. Without a Rigidbody the physics half
 * does nothing, while Update still tracks the finger and clamps the position.
 */
#include "ui/PlayerController1.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"

void PlayerController1::Start() { rigidBody = gameObject().GetComponent<engine::Rigidbody>(); }

void PlayerController1::Update() {
  const engine::Vec2 pointer(engine::Input::mousePosition());
  if (engine::Input::GetMouseButtonDown(0)) startPos = pointer;
  if (engine::Input::GetMouseButton(0)) {
    isTouching = true;
    const engine::Vec2 offset = pointer - startPos;
    const float length = glm::length(offset);
    // The test avoids dividing by zero on the frame of the press, when the offset is zero.
    direction = length > 0.0f ? engine::Vec3(offset / length, 0.0f) : engine::Vec3(0.0f);
  }
  if (engine::Input::GetMouseButtonUp(0)) {
    isTouching = false;
    direction = engine::Vec3(0.0f);
  }
  currentSwipeDelta = engine::Vec2(0.0f);
  if (!isTouching) return;
  currentSwipeDelta = pointer - startPos;
  engine::Transform& t = transform();
  // Clamping happens in the parent's space and can shift the world height if the parent is tilted,
  // so the height is saved here and put back afterwards.
  const float height = t.position().y;
  engine::Vec3 local = t.localPosition();
  local.x = std::clamp(local.x, -kLimitX, kLimitX);
  local.z = std::clamp(local.z, -kLimitZ, kLimitZ);
  t.SetLocalPosition(local);
  engine::Vec3 world = t.position();
  world.y = height;
  t.SetPosition(world);
}

void PlayerController1::FixedUpdate() {
  engine::Rigidbody* body = rigidBody.Get();
  if (!body || !isTouching || glm::length(currentSwipeDelta) <= kDeadZonePixels) return;
  // Each physics step closes half the remaining gap, so from rest towards 1 the value goes 0.5,
  // 0.75, 0.875. Screen y feeds world z.
  m_moveDirection.x += (direction.x - m_moveDirection.x) * 0.5f;
  m_moveDirection.z += (direction.y - m_moveDirection.z) * 0.5f;
  m_moveDirection.y = 0.0f;
  // A zero vector has no heading to look along.
  if (m_moveDirection == engine::Vec3(0.0f)) return;
  const engine::Quat heading = engine::LookRotation(m_moveDirection);
  body->MoveRotation(engine::AngleAxis(360.0f * engine::Time::fixedDeltaTime(), engine::Vec3(0, 1, 0)) * heading);
  body->SetVelocity(m_moveDirection * movementSpeed);
}
