/*
 * Tracks whether a game object is active and tells its components when that changes. SetActive
 * compares the state of the whole parent chain before and after, and PropagateActive carries a
 * real change down the tree. Attach hands a new component to the scene, which decides when it
 * wakes.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : m_scene(&scene), m_name(std::move(name)) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &m_transform; t; t = t->parent())
    if (!t->gameObject().m_activeSelf) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (m_activeSelf == active) return;
  // Under an inactive parent both results are false, so only the flag changes and no callback
  // runs.
  bool wasActive = activeInHierarchy();
  m_activeSelf = active;
  bool nowActive = activeInHierarchy();
  if (wasActive != nowActive) PropagateActive(nowActive);
}

void GameObject::PropagateActive(bool nowActive, bool origin) {
  // Children whose own flag is off stay inactive either way.
  if (!origin && !m_activeSelf) return;
  // Indexed with the size read afresh, because callbacks may add components and reallocate the
  // vector.
  for (size_t i = 0; i < m_components.size(); ++i) {
    Component* c = m_components[i].get();
    if (c->m_destroyed) continue;
    if (nowActive) {
      if (!c->m_awoken) m_scene->RequestAwake(c);
      else if (c->m_enabled && !c->m_enableCalled) {
        // Set before the callback, so a nested activation does not deliver OnEnable twice.
        c->m_enableCalled = true;
        m_scene->EnableDelivered(*c);
        c->OnEnable();
      }
    } else if (c->m_enableCalled) {
      c->m_enableCalled = false;
      c->OnDisable();
    }
    if (nowActive != activeInHierarchy()) return;  // a callback flipped us again; it has propagated itself
  }
  // Copied, since callbacks may reparent children and change the list.
  auto children = m_transform.children();
  for (Transform* child : children) child->gameObject().PropagateActive(nowActive, false);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  // RequestAwake reads the owner, so it is set first.
  raw->m_gameObject = this;
  m_components.push_back(std::move(component));
  m_scene->Enlist(raw);
  if (activeInHierarchy()) m_scene->RequestAwake(raw);
}

std::string GameObject::Path() const {
  std::string path = m_name;
  for (const Transform* p = m_transform.parent(); p; p = p->parent()) path = p->gameObject().name() + "/" + path;
  return path;
}

}  // namespace engine
