#pragma once
// Base of scene objects and components, and the weak handle that reads empty once its target is destroyed.
#include <memory>
#include <string>
#include <utility>

namespace engine {

class Object {
 public:
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Shared life token: every Ref to this object watches it; it expires when the object is destroyed.
  const std::shared_ptr<char>& LifeToken() const { return m_life; }

 protected:
  Object() = default;

 private:
  std::shared_ptr<char> m_life = std::make_shared<char>(0);
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : m_target(target) {
    if (target) m_life = static_cast<const Object*>(target)->LifeToken();
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

  // Empty once the target has been destroyed.
  T* Get() const { return m_life.expired() ? nullptr : m_target; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }

 private:
  T* m_target = nullptr;
  std::weak_ptr<char> m_life;
};

}  // namespace engine
