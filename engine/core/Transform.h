/*
 * Holds one node of the scene tree: local position, rotation and scale, a raw pointer to the
 * parent and raw pointers to the children in sibling order. One world matrix is kept beside them
 * with a dirty flag, both mutable so that const readers may update them. The direction getters
 * build on rotation(), and SetLocalEulerAngles goes through SetLocalRotation.
 */
#pragma once
// Position, rotation and scale of a scene object relative to its parent, with sibling order.
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : m_gameObject(&owner) {}
  // A copy would point at the same parent and children without being in the parent's list.
  // Deleting the copy operations also rules out moves, so the address other nodes hold stays
  // valid.
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *m_gameObject; }

  Vec3 localPosition() const { return m_localPosition; }
  Quat localRotation() const { return m_localRotation; }
  Vec3 localScale() const { return m_localScale; }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalScale(const Vec3& s);
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(Euler(degrees)); }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  void SetPositionAndRotation(const Vec3& p, const Quat& q);

  // Turns a unit axis by the world rotation; scale plays no part in it.
  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

  const Mat4& localToWorldMatrix() const;
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;

  Transform* parent() const { return m_parent; }
  // With worldPositionStays the object keeps where it is in the world; otherwise its local values stay.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(m_children.size()); }
  // at() throws std::out_of_range for a bad index; a negative one becomes a huge size_t and throws
  // too.
  Transform* GetChild(int index) const { return m_children.at(static_cast<size_t>(index)); }
  const std::vector<Transform*>& children() const { return m_children; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  // A descendant by name or by a path of names ("Panel/Button").
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;

 private:
  friend class Scene;
  void MarkDirty();
  void Detach();

  GameObject* m_gameObject;
  Transform* m_parent = nullptr;
  // Not owned: the implicit destructor frees none of them.
  std::vector<Transform*> m_children;
  Vec3 m_localPosition{0.0f};
  Quat m_localRotation = kIdentityRotation;
  Vec3 m_localScale{1.0f};
  mutable Mat4 m_world{1.0f};
  // Starts true because the identity in m_world is a placeholder, not a computed matrix.
  mutable bool m_dirty = true;
};

}  // namespace engine
