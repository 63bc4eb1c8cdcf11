/*
 * Holds the base behaviour of components: it records which frame and physics calls a class lacks,
 * pairs OnEnable with OnDisable, and passes coroutine requests to the object's scene. Reaching a
 * base version sets that call's bit.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

Transform& Component::transform() const { return m_gameObject->transform(); }

void Component::Update() { m_lacks |= 1u << Scene::kUpdate; }
void Component::FixedUpdate() { m_lacks |= 1u << Scene::kFixedUpdate; }
void Component::LateUpdate() { m_lacks |= 1u << Scene::kLateUpdate; }
void Component::OnCollisionEnter(const Collision&) { m_lacksContacts |= kLacksCollisionEnter; }
void Component::OnTriggerEnter(Collider&) { m_lacksContacts |= kLacksTriggerEnter; }

bool Component::isActiveAndEnabled() const { return m_enabled && m_gameObject->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (m_enabled == enabled) return;
  m_enabled = enabled;
  // Before Awake, or on an inactive object, only the flag changes and no callback runs.
  if (!m_awoken || !m_gameObject->activeInHierarchy()) return;
  if (enabled && !m_enableCalled) {
    // Set before OnEnable runs, so a SetEnabled(false) made inside it still delivers OnDisable.
    m_enableCalled = true;
    m_gameObject->m_scene->EnableDelivered(*this);
    OnEnable();
  } else if (!enabled && m_enableCalled) {
    m_enableCalled = false;
    OnDisable();
  }
}

CoroutineId Component::StartCoroutine(Coroutine coroutine) {
  return m_gameObject->scene().StartCoroutine(*this, std::move(coroutine));
}

void Component::StopCoroutine(CoroutineId id) { m_gameObject->scene().StopCoroutine(id); }

void Component::StopAllCoroutines() { m_gameObject->scene().StopCoroutinesOf(*this); }

}  // namespace engine
