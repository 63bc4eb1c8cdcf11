#pragma once
// Collision volume of its object. Without a Rigidbody on the object it is static: it stays where its
// transform puts it (moving the transform moves it). A trigger only reports overlaps (OnTriggerEnter) and
// never pushes. Disabling the collider or deactivating its object takes it out of the world at once; enabling it
// again puts the same body back.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Collision.h"

namespace engine {

class PhysicsBody;
class Rigidbody;

// The volume in the object's local units; the object's world scale applies.
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule };
  Kind kind = Kind::Box;
  Vec3 center{0.0f};
  Vec3 size{1.0f};      // box edges
  float radius = 0.5f;  // sphere and capsule
  float height = 2.0f;  // capsule, end to end
  int direction = 1;    // capsule axis: 0 x, 1 y, 2 z
  bool operator==(const ColliderShape&) const = default;
};

class Collider : public Component {
 public:
  ~Collider() override;
  bool isTrigger() const { return m_isTrigger; }
  void SetIsTrigger(bool isTrigger);
  // Combined with the other collider's by averaging.
  float friction() const { return m_friction; }
  void SetFriction(float friction);
  float bounciness() const { return m_bounciness; }
  void SetBounciness(float bounciness);
  // The Rigidbody moving this collider, or nullptr when it is static or out of the world.
  Rigidbody* attachedRigidbody() const;

  virtual ColliderShape Shape() const = 0;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Subclasses call this when their volume changes.
  void ShapeChanged();

 private:
  friend class PhysicsWorldImpl;
  friend class Rigidbody;
  PhysicsBody* m_body = nullptr;
  PhysicsBody* m_parked = nullptr;  // its body while it is disabled
  bool m_isTrigger = false;
  float m_friction = 0.6f;
  float m_bounciness = 0.0f;
};

}  // namespace engine
