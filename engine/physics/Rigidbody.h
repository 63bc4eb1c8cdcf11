#pragma once
// Puts its object under physics: the first collider of the object becomes a moving body. Dynamic bodies
// are moved by forces and contacts and write their pose back to the transform after each step; kinematic
// ones follow their transform (a teleport) or MovePosition / MoveRotation (a move that pushes others).
// Settings made before the body exists (no world yet, object inactive) apply when it is created.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class PhysicsBody;

// Continuous modes sweep fast bodies between steps so they do not pass through thin or small colliders.
enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Freezes world axes of motion; flags combine with |.
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 1 << 1,
  FreezePositionY = 1 << 2,
  FreezePositionZ = 1 << 3,
  FreezeRotationX = 1 << 4,
  FreezeRotationY = 1 << 5,
  FreezeRotationZ = 1 << 6,
  FreezePosition = (1 << 1) | (1 << 2) | (1 << 3),
  FreezeRotation = (1 << 4) | (1 << 5) | (1 << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

class Rigidbody : public Component {
 public:
  float mass() const { return m_mass; }
  void SetMass(float mass);
  // Fraction of speed lost per second is about 1 - exp(-drag).
  float drag() const { return m_drag; }
  void SetDrag(float drag);
  float angularDrag() const { return m_angularDrag; }
  void SetAngularDrag(float angularDrag);
  bool useGravity() const { return m_useGravity; }
  void SetUseGravity(bool useGravity);
  // Takes effect at once; velocities restart from zero either way.
  bool isKinematic() const { return m_isKinematic; }
  void SetIsKinematic(bool isKinematic);
  RigidbodyConstraints constraints() const { return m_constraints; }
  void SetConstraints(RigidbodyConstraints constraints);
  CollisionDetectionMode collisionDetectionMode() const { return m_collisionDetectionMode; }
  void SetCollisionDetectionMode(CollisionDetectionMode mode);

  // World units per second; setting a non-zero velocity wakes the body.
  Vec3 velocity() const;
  void SetVelocity(const Vec3& velocity);
  // Radians per second about world axes.
  Vec3 angularVelocity() const;
  void SetAngularVelocity(const Vec3& angularVelocity);
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);

  // A sleeping body stays where it is until touched by a moving body or woken.
  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  // The body's pose (the transform's, until the body exists).
  Vec3 position() const;
  Quat rotation() const;
  // Set the pose at once; on a kinematic body the step then moves it there with the matching velocity.
  void MovePosition(const Vec3& position);
  void MoveRotation(const Quat& rotation);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorldImpl;

  PhysicsBody* m_body = nullptr;
  float m_mass = 1.0f;
  float m_drag = 0.0f;
  float m_angularDrag = 0.05f;
  bool m_useGravity = true;
  bool m_isKinematic = false;
  RigidbodyConstraints m_constraints = RigidbodyConstraints::None;
  CollisionDetectionMode m_collisionDetectionMode = CollisionDetectionMode::Discrete;
  // Held while there is no body, applied when it is made.
  Vec3 m_velocity{0.0f};
  Vec3 m_angularVelocity{0.0f};
  bool m_sleepRequested = false;
  bool m_leaving = false;  // being disabled or destroyed: its collider must not take it up again
};

}  // namespace engine
