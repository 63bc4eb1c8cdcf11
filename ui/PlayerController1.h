#pragma once
// Steers a rigid body like a joystick: while the finger is held more than 30 pixels from where it went
// down, the body heads that way (screen up is world forward) at movementSpeed, spinning as it goes.
// Whatever the game's status; on release the body coasts as physics lets it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Rigidbody;
}

class PlayerController1 : public engine::Component {
 public:
  static constexpr float kDeadZonePixels = 30.0f;
  static constexpr float kLimitX = 5.9f;
  static constexpr float kLimitZ = 5.4f;

  // Scene content: world units per second.
  float movementSpeed = 5.0f;

  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  engine::Vec3 moveDirection() const { return m_moveDirection; }

 private:
  engine::Ref<engine::Rigidbody> rigidBody;
  engine::Vec2 startPos{0.0f};
  bool isTouching = false;
  engine::Vec3 direction{0.0f};
  engine::Vec2 currentSwipeDelta{0.0f};
  engine::Vec3 m_moveDirection{0.0f};
};
