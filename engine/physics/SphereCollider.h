#pragma once
// A sphere of `radius` around `center`, in the object's local units (the largest world scale axis applies).
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  SphereCollider() = default;
  explicit SphereCollider(float radius, const Vec3& center = Vec3(0.0f)) : m_radius(radius), m_center(center) {}

  float radius() const { return m_radius; }
  void SetRadius(float radius);
  Vec3 center() const { return m_center; }
  void SetCenter(const Vec3& center);

  ColliderShape Shape() const override;

 private:
  float m_radius = 0.5f;
  Vec3 m_center{0.0f};
};

}  // namespace engine
