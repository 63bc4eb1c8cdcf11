#pragma once
// Delivery of events to the handler components of an object.
#include "engine/core/GameObject.h"

namespace engine::events {

// Calls `fn` on every enabled handler of type H on the object; true when there was one.
template <class H, class Fn>
bool Execute(GameObject* object, Fn&& fn) {
  if (!object || !object->activeInHierarchy()) return false;
  bool handled = false;
  for (H* handler : object->GetComponents<H>()) {
    auto* component = dynamic_cast<Component*>(handler);
    if (component && !component->enabled()) continue;
    fn(*handler);
    handled = true;
  }
  return handled;
}

// The nearest object, from this one up through its parents, with an enabled handler of type H.
template <class H>
GameObject* GetEventHandler(GameObject* object) {
  for (Transform* t = object ? &object->transform() : nullptr; t; t = t->parent()) {
    GameObject& candidate = t->gameObject();
    for (H* handler : candidate.GetComponents<H>()) {
      auto* component = dynamic_cast<Component*>(handler);
      if (!component || component->enabled()) return &candidate;
    }
  }
  return nullptr;
}

// Sends to the nearest handler up the hierarchy; returns the object that took it.
template <class H, class Fn>
GameObject* ExecuteHierarchy(GameObject* object, Fn&& fn) {
  GameObject* target = GetEventHandler<H>(object);
  if (target) Execute<H>(target, fn);
  return target;
}

}  // namespace engine::events
