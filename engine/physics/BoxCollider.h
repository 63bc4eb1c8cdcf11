#pragma once
// A box: `size` edges around `center`, both in the object's local units (a unit box on a cube of scale 0.18
// is a 0.18 box).
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  BoxCollider() = default;
  explicit BoxCollider(const Vec3& size, const Vec3& center = Vec3(0.0f)) : m_size(size), m_center(center) {}

  Vec3 size() const { return m_size; }
  void SetSize(const Vec3& size);
  Vec3 center() const { return m_center; }
  void SetCenter(const Vec3& center);

  ColliderShape Shape() const override;

 private:
  Vec3 m_size{1.0f};
  Vec3 m_center{0.0f};
};

}  // namespace engine
