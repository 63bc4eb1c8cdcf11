#pragma once
// What a component learns about a contact that has just begun (Component::OnCollisionEnter).
#include "engine/core/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

struct Collision {
  Collider* collider = nullptr;      // the other object's collider
  GameObject* gameObject = nullptr;  // the other object
  Rigidbody* rigidbody = nullptr;    // the other object's rigid body, if it has one
  Vec3 point{0.0f};                  // world position of the deepest contact point
  Vec3 normal{0.0f};                 // contact normal, pointing from the other object towards this one
  Vec3 relativeVelocity{0.0f};       // the other body's velocity minus this one's, just before the contact
};

}  // namespace engine
