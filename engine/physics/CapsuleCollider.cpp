/*
 * Keeps a capsule's measures and axis and hands them out as a ColliderShape; the setters store
 * first and then call ShapeChanged, so that Shape already gives the new values.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/log/Log.h"

namespace engine {

void CapsuleCollider::SetRadius(float radius) {
  m_radius = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  m_height = height;
  ShapeChanged();
}

// A bad axis, 3 for example, is logged and leaves the old direction and the body untouched.
void CapsuleCollider::SetDirection(int direction) {
  if (direction < 0 || direction > 2) {
    log::Error("capsule collider: direction {} ignored, use 0 (x), 1 (y) or 2 (z)", direction);
    return;
  }
  m_direction = direction;
  ShapeChanged();
}

void CapsuleCollider::SetCenter(const Vec3& center) {
  m_center = center;
  ShapeChanged();
}

ColliderShape CapsuleCollider::Shape() const {
  ColliderShape shape;
  shape.kind = ColliderShape::Kind::Capsule;
  shape.center = m_center;
  shape.radius = m_radius;
  shape.height = m_height;
  shape.direction = m_direction;
  return shape;
}

}  // namespace engine
