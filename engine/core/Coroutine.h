#pragma once
// Timed sequences written as C++20 coroutines:
//   Coroutine Blink() { co_await WaitForSeconds{0.5f}; ...; co_await NextFrame{}; co_await WaitWhile{[&]{...}}; }
// A coroutine may also co_await another Coroutine, which then runs to its end first.
// g++ 12 destroys the temporaries of a co_await operand twice: a condition whose lambda owns captures (by
// value, non-trivial) must be named before it is awaited: `WaitWhile wait{...}; co_await std::move(wait);`.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

using CoroutineId = std::uint64_t;

struct WaitForSeconds { float seconds = 0.0f; };          // scaled time
struct WaitForSecondsRealtime { float seconds = 0.0f; };  // unscaled time
struct NextFrame {};
struct WaitWhile { std::function<bool()> condition; };
struct WaitUntil { std::function<bool()> condition; };

class Coroutine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    enum class Wait { None, Seconds, RealSeconds, Frame, While, Until, Child };
    Wait wait = Wait::None;
    float remaining = 0.0f;
    std::function<bool()> condition;
    Handle child;

    Coroutine get_return_object() { return Coroutine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }

    std::suspend_always await_transform(WaitForSeconds w) { return Set(Wait::Seconds, w.seconds); }
    std::suspend_always await_transform(WaitForSecondsRealtime w) { return Set(Wait::RealSeconds, w.seconds); }
    std::suspend_always await_transform(NextFrame) { return Set(Wait::Frame, 0.0f); }
    std::suspend_always await_transform(WaitWhile w) {
      condition = std::move(w.condition);
      return Set(Wait::While, 0.0f);
    }
    std::suspend_always await_transform(WaitUntil w) {
      condition = std::move(w.condition);
      return Set(Wait::Until, 0.0f);
    }
    std::suspend_always await_transform(Coroutine&& nested) {
      child = nested.Release();
      return Set(Wait::Child, 0.0f);
    }

   private:
    std::suspend_always Set(Wait w, float seconds) {
      wait = w;
      remaining = seconds;
      return {};
    }
  };

  Coroutine() = default;
  Coroutine(Coroutine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
  Coroutine& operator=(Coroutine&& other) noexcept {
    if (this != &other) {
      if (m_handle) m_handle.destroy();
      m_handle = std::exchange(other.m_handle, {});
    }
    return *this;
  }
  ~Coroutine() {
    if (m_handle) m_handle.destroy();
  }
  Handle Release() { return std::exchange(m_handle, {}); }
  bool Valid() const { return static_cast<bool>(m_handle); }

 private:
  explicit Coroutine(Handle h) : m_handle(h) {}
  Handle m_handle;
};

// Advances one coroutine (and any coroutine it awaits); returns true once it has finished.
// `firstRun` runs it up to its first wait without consulting the wait state.
bool StepCoroutine(Coroutine::Handle handle, float deltaTime, float unscaledDeltaTime, bool firstRun);
// Frees a coroutine frame and every nested frame it awaits.
void DestroyCoroutine(Coroutine::Handle handle);

}  // namespace engine
