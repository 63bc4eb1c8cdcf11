#pragma once
// A handler of the event router: a callable with a fixed argument list and an identity, so the handler
// added can be removed again. Copies share the identity.
//   EventCallback<bool, std::optional<UserInfo>> onLogin([](bool ok, const std::optional<UserInfo>&) { ... });
//   EventDispatcher::AddEventListener(ZTEventConst::LoginComplete, onLogin);
#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>

template <class... Args>
class EventCallback {
 public:
  EventCallback() = default;
  template <class F>
    requires std::is_invocable_v<F&, Args...>
  EventCallback(F function) : m_function(std::move(function)), m_id(NextId()) {}

  void operator()(Args... args) const { m_function(args...); }
  explicit operator bool() const { return static_cast<bool>(m_function); }
  bool operator==(const EventCallback& other) const { return m_id == other.m_id; }

 private:
  static std::uint64_t NextId() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
  }
  std::function<void(Args...)> m_function;
  std::uint64_t m_id = 0;
};
