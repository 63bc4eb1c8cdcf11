/*
 * Keeps local position, rotation and scale as the source values and derives world values from them
 * through the parent chain. The world matrix is cached: setters mark the subtree dirty, and
 * localToWorldMatrix rebuilds on demand. World setters convert into the parent's space and then go
 * through the local ones. A transform sits either in its parent's child list or, through its
 * object, in the scene's roots, and the order there is the sibling order.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

void Transform::MarkDirty() {
  if (m_dirty) return;  // descendants of a dirty transform are dirty already
  m_dirty = true;
  for (Transform* child : m_children) child->MarkDirty();
}

void Transform::SetLocalPosition(const Vec3& p) {
  m_localPosition = p;
  // Clearing the flag makes MarkDirty walk the children even if this transform was dirty already.
  m_dirty = false;
  MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
  // Normalised because the matrix conversion expects a unit quaternion and repeated products
  // drift.
  m_localRotation = glm::normalize(q);
  m_dirty = false;
  MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
  m_localScale = s;
  m_dirty = false;
  MarkDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
  if (m_dirty) {
    // translate * rotate * scale, written out: the same values without two full matrix products.
    const glm::mat3 r = glm::mat3_cast(m_localRotation);
    // glm stores columns, so each scale factor multiplies one whole rotation column.
    Mat4 local(Vec4(r[0] * m_localScale.x, 0.0f), Vec4(r[1] * m_localScale.y, 0.0f), Vec4(r[2] * m_localScale.z, 0.0f),
               Vec4(m_localPosition, 1.0f));
    // The recursion refreshes dirty ancestors first, so a clean transform has clean ancestors,
    // which MarkDirty's early return relies on.
    m_world = m_parent ? m_parent->localToWorldMatrix() * local : local;
    m_dirty = false;
  }
  return m_world;
}

Vec3 Transform::position() const { return Vec3(localToWorldMatrix()[3]); }

Quat Transform::rotation() const {
  Quat q = m_localRotation;
  // Multiplies each parent on the left, giving root * ... * parent * own, without reading scale
  // from the matrix.
  for (const Transform* p = m_parent; p; p = p->m_parent) q = p->m_localRotation * q;
  return q;
}

Vec3 Transform::lossyScale() const {
  Vec3 s = m_localScale;
  // Multiplied per axis, ignoring rotation between levels: 2 on the parent and 3 here give 6.
  for (const Transform* p = m_parent; p; p = p->m_parent) s *= p->m_localScale;
  return s;
}

void Transform::SetPosition(const Vec3& p) {
  SetLocalPosition(m_parent ? m_parent->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quat& q) {
  // Solves parent * local = q for local.
  SetLocalRotation(m_parent ? glm::inverse(m_parent->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  SetPosition(p);
  SetRotation(q);
}

Vec3 Transform::TransformPoint(const Vec3& local) const { return Vec3(localToWorldMatrix() * Vec4(local, 1.0f)); }

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  // Inverts the matrix on each call; a zero scale in the chain leaves nothing to invert.
  return Vec3(glm::inverse(localToWorldMatrix()) * Vec4(world, 1.0f));
}

// Leaves m_parent as it was, so SetParent must set it and add the transform to its new list.
void Transform::Detach() {
  if (m_parent) std::erase(m_parent->m_children, this);
  else std::erase(m_gameObject->scene().m_roots, m_gameObject);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == m_parent) return;
  if (parent && (parent == this || parent->IsChildOf(*this))) return;  // would make a cycle
  // State and world values are read before detaching, as they depend on the old parent.
  bool wasActive = m_gameObject->activeInHierarchy();
  Vec3 worldPos = position();
  Quat worldRot = rotation();
  Vec3 worldScale = lossyScale();
  Detach();
  m_parent = parent;
  if (parent) parent->m_children.push_back(this);
  else m_gameObject->scene().m_roots.push_back(m_gameObject);
  if (worldPositionStays) {
    Vec3 parentScale = parent ? parent->lossyScale() : Vec3(1.0f);
    // Divides by the size of the parent's scale and puts its sign back: world 6 under parent -2
    // gives -3. A zero parent scale gives 0, as its sign is 0.
    m_localScale = worldScale / glm::max(glm::abs(parentScale), Vec3(1e-12f)) * glm::sign(parentScale);
    SetPosition(worldPos);
    SetRotation(worldRot);
  }
  m_dirty = false;
  MarkDirty();
  // Moving under an inactive parent disables the subtree, and moving out can wake it.
  bool nowActive = m_gameObject->activeInHierarchy();
  if (wasActive != nowActive) m_gameObject->PropagateActive(nowActive);
}

int Transform::GetSiblingIndex() const {
  if (m_parent) {
    auto it = std::find(m_parent->m_children.begin(), m_parent->m_children.end(), this);
    return static_cast<int>(it - m_parent->m_children.begin());
  }
  const auto& roots = m_gameObject->scene().m_roots;
  auto it = std::find(roots.begin(), roots.end(), m_gameObject);
  return static_cast<int>(it - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
  auto move = [index](auto& list, auto* item) {
    std::erase(list, item);
    // The index counts positions after removal: moving A to 2 in A, B, C gives B, C, A.
    // Out-of-range values go to the nearest end.
    size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), item);
  };
  if (m_parent) move(m_parent->m_children, this);
  else move(m_gameObject->scene().m_roots, m_gameObject);
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    // Takes the first child with the name and does not come back to try a later one of the same
    // name. An empty path returns this transform.
    for (Transform* child : current->m_children)
      if (child->m_gameObject->name() == name) {
        next = child;
        break;
      }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  // Starts at this transform, so it counts as a child of itself.
  for (const Transform* p = this; p; p = p->m_parent)
    if (p == &ancestor) return true;
  return false;
}

}  // namespace engine
