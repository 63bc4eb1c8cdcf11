#include "engine/core/Coroutine.h"

namespace engine {
namespace {
// Sums of frame times drift by rounding; a wait this close to its end is over.
constexpr float kTimeEpsilon = 1e-5f;
}  // namespace

void DestroyCoroutine(Coroutine::Handle handle) {
  if (!handle) return;
  DestroyCoroutine(handle.promise().child);
  handle.destroy();
}

bool StepCoroutine(Coroutine::Handle handle, float deltaTime, float unscaledDeltaTime, bool firstRun) {
  using Wait = Coroutine::promise_type::Wait;
  auto& p = handle.promise();
  if (!firstRun) {
    switch (p.wait) {
      case Wait::Seconds:
        p.remaining -= deltaTime;
        if (p.remaining > kTimeEpsilon) return false;
        break;
      case Wait::RealSeconds:
        p.remaining -= unscaledDeltaTime;
        if (p.remaining > kTimeEpsilon) return false;
        break;
      case Wait::While:
        if (p.condition()) return false;
        break;
      case Wait::Until:
        if (!p.condition()) return false;
        break;
      case Wait::Child:
        if (!StepCoroutine(p.child, deltaTime, unscaledDeltaTime, false)) return false;
        DestroyCoroutine(p.child);
        p.child = {};
        break;
      case Wait::Frame:
      case Wait::None:
        break;
    }
  }
  for (;;) {
    p.wait = Wait::None;
    p.condition = nullptr;
    handle.resume();
    if (handle.done()) return true;
    if (p.wait != Wait::Child) return false;
    // A nested coroutine starts at once; if it finishes without waiting, its parent goes on too.
    if (!StepCoroutine(p.child, deltaTime, unscaledDeltaTime, true)) return false;
    DestroyCoroutine(p.child);
    p.child = {};
  }
}

}  // namespace engine
