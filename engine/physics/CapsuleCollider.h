#pragma once
// A capsule along a local axis (`direction` 0 x, 1 y, 2 z): `height` end to end, `radius` of its round ends.
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
 public:
  CapsuleCollider() = default;
  CapsuleCollider(float radius, float height, int direction = 1)
      : m_radius(radius), m_height(height), m_direction(direction) {}

  float radius() const { return m_radius; }
  void SetRadius(float radius);
  float height() const { return m_height; }
  void SetHeight(float height);
  int direction() const { return m_direction; }
  void SetDirection(int direction);
  Vec3 center() const { return m_center; }
  void SetCenter(const Vec3& center);

  ColliderShape Shape() const override;

 private:
  float m_radius = 0.5f;
  float m_height = 2.0f;
  int m_direction = 1;
  Vec3 m_center{0.0f};
};

}  // namespace engine
