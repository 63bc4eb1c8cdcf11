#pragma once
// Find-or-create scene singleton: the base of every manager of the game.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"

template <class T>
class MonoSingleton : public engine::Component {
 public:
  static inline bool s_isInitialized = false;

  // The live instance; looked up again (and created if absent) whenever the held object was destroyed.
  static T* Instance() {
    if (T* held = s_instance.Get()) return held;
    const std::string name = TypeName();
    engine::log::Info("Find MonoSingleton : {}", name);
    T* found = engine::Scene::Active().FindObjectOfType<T>();
    if (!found) {
      engine::log::Info("Create MonoSingleton : {}", name);
      found = engine::Scene::Active().CreateObject(name)->AddComponent<T>();
    }
    s_instance = found;
    if (!s_isInitialized) s_isInitialized = true;
    return found;
  }

  static std::string TypeName() {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? demangled.get() : typeid(T).name();
  }

 private:
  static inline engine::Ref<T> s_instance;
};
