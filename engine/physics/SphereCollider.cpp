/*
 * Describes a sphere as a ColliderShape built afresh from the current radius and centre; setters
 * store the value before calling ShapeChanged().
 */
#include "engine/physics/SphereCollider.h"

namespace engine {

void SphereCollider::SetRadius(float radius) {
  m_radius = radius;
  ShapeChanged();
}

void SphereCollider::SetCenter(const Vec3& center) {
  m_center = center;
  ShapeChanged();
}

ColliderShape SphereCollider::Shape() const {
  ColliderShape shape;
  shape.kind = ColliderShape::Kind::Sphere;
  shape.center = m_center;
  shape.radius = m_radius;
  return shape;
}

}  // namespace engine
