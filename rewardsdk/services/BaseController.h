#pragma once
// A bridge component with one live instance, made on a scene object of its own named after the class
// (T::kClassName) under a parent.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

template <class T>
class BaseController : public engine::Component {
 public:
  static inline engine::Ref<T> Instance;

  static T* Start(engine::Transform* parent) {
    engine::GameObject* object = engine::Scene::Active().CreateObject(T::kClassName, parent);
    T* component = object->AddComponent<T>();
    Instance = component;
    return component;
  }
};
