#pragma once
// A behaviour attached to a scene object. The scene calls, in this order over an object's life:
// Awake (creation step) -> OnEnable -> Start (before its first Update) -> Update / FixedUpdate / LateUpdate
// every frame and physics step while active and enabled -> OnDisable -> OnDestroy.
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
 public:
  ~Component() override = default;

  GameObject& gameObject() const { return *m_gameObject; }
  Transform& transform() const;
  bool enabled() const { return m_enabled; }
  void SetEnabled(bool enabled);
  // Enabled and on an object active in the hierarchy.
  bool isActiveAndEnabled() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // Called each frame (and each physics step) while live and started. The base versions only record that
  // the class has none of its own, after which the scene stops offering it: overrides need not call them.
  virtual void Update();
  virtual void FixedUpdate();
  virtual void LateUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  // Physics calls, made to the components of both objects. As with the frame calls, the base versions
  // record that the class has none, and physics stops offering it.
  virtual void OnCollisionEnter(const Collision& collision);
  virtual void OnTriggerEnter(Collider& other);
  bool MayHearCollisions() const { return !(m_lacksContacts & kLacksCollisionEnter); }
  bool MayHearTriggers() const { return !(m_lacksContacts & kLacksTriggerEnter); }

  // Runs the coroutine at once up to its first wait; it then goes on after the frame updates. It ends
  // silently when this object is destroyed or deactivated.
  CoroutineId StartCoroutine(Coroutine coroutine);
  void StopCoroutine(CoroutineId id);
  void StopAllCoroutines();

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* m_gameObject = nullptr;
  bool m_enabled = true;
  bool m_awoken = false;
  bool m_started = false;
  bool m_enableCalled = false;  // OnEnable delivered and OnDisable not yet
  bool m_destroyed = false;
  std::uint8_t m_lacks = 0;  // frame calls the class turned out not to have, one bit per Scene::FrameCall
  static constexpr std::uint8_t kLacksCollisionEnter = 1, kLacksTriggerEnter = 2;
  std::uint8_t m_lacksContacts = 0;  // physics calls it turned out not to have
  std::array<std::uint32_t, 5> m_slots{};  // where the scene's lists hold it (Scene::ListId)
};

}  // namespace engine
