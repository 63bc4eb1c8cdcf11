/*
 * Keeps a box's edges and centre, reports each change through ShapeChanged, and describes the
 * volume as a ColliderShape on request.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

void BoxCollider::SetSize(const Vec3& size) {
  m_size = size;
  ShapeChanged();
}

void BoxCollider::SetCenter(const Vec3& center) {
  m_center = center;
  ShapeChanged();
}

ColliderShape BoxCollider::Shape() const {
  ColliderShape shape;
  shape.kind = ColliderShape::Kind::Box;
  shape.center = m_center;
  shape.size = m_size;
  return shape;
}

}  // namespace engine
