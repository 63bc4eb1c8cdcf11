#pragma once
// Tweens: a value driven from its start to its end over a duration through an easing curve. Every tween
// is tied to a target object and ends silently (no callbacks) once that object is destroyed.
//   Tweens::Move(cube.transform(), goal, 0.1f).SetEase(Ease::OutQuad).OnComplete([&] { ... });
//   Sequence s = Tweens::NewSequence(target); s.Append(a).AppendInterval(0.2f).Append(b).OnComplete(done);
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Transform;
class GameObject;

enum class Ease {
  Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InSine, OutSine, InOutSine,
  InBack, OutBack, InOutBack, InBounce, OutBounce, InOutBounce, InElastic, OutElastic, InOutElastic, InExpo, OutExpo
};
// Eased progress for a linear progress t in [0, 1].
float Evaluate(Ease ease, float t);

struct TweenState;

class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<TweenState> state) : m_state(std::move(state)) {}

  Tween& SetEase(Ease ease);
  Tween& SetDelay(float seconds);
  // Unscaled time keeps a tween running while the time scale is 0 (a paused game).
  Tween& SetUnscaled(bool unscaled = true);
  // -1 repeats for ever.
  Tween& SetLoops(int loops);
  Tween& OnComplete(std::function<void()> callback);
  Tween& OnUpdate(std::function<void()> callback);
  // Stops it; with complete = true it first jumps to its end and runs its completion.
  void Kill(bool complete = false);
  bool IsActive() const;

  const std::shared_ptr<TweenState>& state() const { return m_state; }

 private:
  std::shared_ptr<TweenState> m_state;
};

class Sequence {
 public:
  Sequence() = default;
  explicit Sequence(Tween tween) : m_tween(std::move(tween)) {}
  Sequence& Append(Tween tween);
  Sequence& Join(Tween tween);  // runs alongside the last appended one
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& OnComplete(std::function<void()> callback);
  Sequence& SetUnscaled(bool unscaled = true);
  Tween& tween() { return m_tween; }
  void Kill(bool complete = false) { m_tween.Kill(complete); }
  bool IsActive() const { return m_tween.IsActive(); }

 private:
  Tween m_tween;
};

class Tweens {
 public:
  // Generic: drives `apply` with the eased progress 0..1; `target` ties the tween's life to an object.
  static Tween To(const Object* target, float duration, std::function<void(float)> apply,
                  std::function<void()> captureStart = nullptr);
  static Tween Float(const Object* target, float from, float to, float duration, std::function<void(float)> setter);
  static Tween Move(Transform& transform, const Vec3& to, float duration);       // world position
  static Tween MoveLocal(Transform& transform, const Vec3& to, float duration);
  static Tween Scale(Transform& transform, const Vec3& to, float duration);       // local scale
  static Tween Rotate(Transform& transform, const Quat& to, float duration);      // world rotation
  static Tween Delay(const Object* target, float seconds);
  static Tween DelayedCall(const Object* target, float seconds, std::function<void()> callback);
  static Sequence NewSequence(const Object* target);

  // Kills every tween tied to the target, without completion calls.
  static int KillTweensOf(const Object* target);
  static int ActiveCount();
  // Main loop: advances every tween by the frame's time.
  static void Tick(float deltaTime, float unscaledDeltaTime);
  static void Clear();
};

}  // namespace engine
