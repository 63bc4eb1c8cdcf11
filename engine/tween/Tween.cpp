/*
 * Runs timed changes of values and objects, alone or arranged in sequences. Each tween is a shared
 * TweenState that Make puts on the Running list, so it plays without a start call; Tween and
 * Sequence are handles that edit that state. Tick adds the frame time and calls Advance, which
 * eases the progress and applies it, or for a sequence advances the children. A child leaves the
 * Running list and is driven by its sequence alone. Stopped tweens are only marked, and Tick
 * removes them at its end.
 */
#include "engine/tween/Tween.h"

#include <cstdint>
#include <tweeny/easing.h>

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

// killed means stopped, finished means played to the end; either one takes the tween out of play.
// elapsed and waited are kept apart so that the delay is not part of the eased progress.
struct TweenState {
  Ref<const Object> target;
  float duration = 0.0f;
  float delay = 0.0f;
  float elapsed = 0.0f;  // time since the delay ended
  float waited = 0.0f;
  Ease ease = Ease::OutQuad;
  bool unscaled = false;
  int loops = 1;
  int loopsDone = 0;
  bool started = false;
  bool killed = false;
  bool finished = false;
  bool inSequence = false;
  std::function<void()> captureStart;
  std::function<void(float)> apply;
  std::function<void()> onUpdate;
  std::function<void()> onComplete;
  // Sequence children: start offset, in sequence time.
  struct Child {
    float start = 0.0f;
    std::shared_ptr<TweenState> tween;
    std::function<void()> callback;
    bool called = false;
  };
  std::vector<Child> children;
  // Where Join places its tween. Intervals and callbacks leave it alone, so a Join after them
  // still starts together with the last appended tween.
  float lastAppendStart = 0.0f;
  bool isSequence = false;
};

namespace {

std::vector<std::shared_ptr<TweenState>>& Running() {
  static std::vector<std::shared_ptr<TweenState>> running;
  return running;
}

std::shared_ptr<TweenState> Make(const Object* target, float duration) {
  auto state = std::make_shared<TweenState>();
  state->target = Ref<const Object>(target);
  state->duration = std::max(0.0f, duration);
  Running().push_back(state);
  return state;
}

float TotalLength(const TweenState& s) { return s.delay + s.duration; }

// Moves a tween to `time` seconds after its delay; returns true once it has reached its end.
bool Advance(TweenState& s, float time) {
  // The start value is read on the first advance, not at creation, so a tween later in a sequence
  // starts from where the earlier ones left the object.
  if (!s.started) {
    s.started = true;
    if (s.captureStart) s.captureStart();
  }
  s.elapsed = time;
  if (s.isSequence) {
    for (auto& child : s.children) {
      // Skips rather than stops, as children are not sorted by start: a tween joined after
      // AppendCallback can start before that callback.
      if (time < child.start) continue;
      if (child.tween) {
        if (child.tween->finished) continue;
        // A child's delay is taken off here, since waited is used only by Tick. A child starting
        // at 2 with delay 0.5 is at 0.3 when the sequence is at 2.8.
        float local = time - child.start - child.tween->delay;
        if (local < 0.0f) continue;
        // Limited to the child's duration, so a long frame lands it exactly on its end.
        if (Advance(*child.tween, std::min(local, child.tween->duration))) {
          child.tween->finished = true;
          if (child.tween->onComplete) child.tween->onComplete();
        }
      } else if (!child.called) {
        child.called = true;
        if (child.callback) child.callback();
      }
      // The child's callbacks may have killed this sequence; the remaining children must then not
      // run.
      if (s.killed) return false;
    }
    if (s.onUpdate) s.onUpdate();
    return time >= s.duration;
  }
  // A zero duration counts as complete at once and avoids a division by zero. With duration 2 and
  // time 0.5, t is 0.25, which OutQuad eases to 0.4375.
  float t = s.duration <= 0.0f ? 1.0f : std::clamp(time / s.duration, 0.0f, 1.0f);
  if (s.apply) s.apply(Evaluate(s.ease, t));
  if (s.onUpdate) s.onUpdate();
  return t >= 1.0f;
}

void Finish(TweenState& s) {
  // Set before the callback, so a Kill from inside it does nothing and cannot complete the tween
  // twice.
  s.finished = true;
  if (s.onComplete) {
    // Runs a copy, so the callback may replace onComplete without destroying the function being
    // executed.
    auto callback = s.onComplete;
    callback();
  }
}

}  // namespace

// Maps progress 0..1 to an eased factor. The Back and Elastic curves go outside 0..1 on the way,
// so setters must accept values beyond the start and end.
float Evaluate(Ease ease, float t) {
  using E = tweeny::easing;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return E::quadraticIn.run(t, 0.0f, 1.0f);
    case Ease::OutQuad: return E::quadraticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutQuad: return E::quadraticInOut.run(t, 0.0f, 1.0f);
    case Ease::InCubic: return E::cubicIn.run(t, 0.0f, 1.0f);
    case Ease::OutCubic: return E::cubicOut.run(t, 0.0f, 1.0f);
    case Ease::InOutCubic: return E::cubicInOut.run(t, 0.0f, 1.0f);
    case Ease::InSine: return E::sinusoidalIn.run(t, 0.0f, 1.0f);
    case Ease::OutSine: return E::sinusoidalOut.run(t, 0.0f, 1.0f);
    case Ease::InOutSine: return E::sinusoidalInOut.run(t, 0.0f, 1.0f);
    case Ease::InBack: return E::backIn.run(t, 0.0f, 1.0f);
    case Ease::OutBack: return E::backOut.run(t, 0.0f, 1.0f);
    case Ease::InOutBack: return E::backInOut.run(t, 0.0f, 1.0f);
    case Ease::InBounce: return E::bounceIn.run(t, 0.0f, 1.0f);
    case Ease::OutBounce: return E::bounceOut.run(t, 0.0f, 1.0f);
    case Ease::InOutBounce: return E::bounceInOut.run(t, 0.0f, 1.0f);
    case Ease::InElastic: return E::elasticIn.run(t, 0.0f, 1.0f);
    case Ease::OutElastic: return E::elasticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutElastic: return E::elasticInOut.run(t, 0.0f, 1.0f);
    case Ease::InExpo: return E::exponentialIn.run(t, 0.0f, 1.0f);
    case Ease::OutExpo: return E::exponentialOut.run(t, 0.0f, 1.0f);
  }
  return t;
}

Tween& Tween::SetEase(Ease ease) {
  if (m_state) m_state->ease = ease;
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
  if (m_state) m_state->delay = std::max(0.0f, seconds);
  return *this;
}
Tween& Tween::SetUnscaled(bool unscaled) {
  if (m_state) m_state->unscaled = unscaled;
  return *this;
}
Tween& Tween::SetLoops(int loops) {
  // A negative count repeats without end; 0 is taken as a single pass.
  if (m_state) m_state->loops = loops == 0 ? 1 : loops;
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
  if (m_state) m_state->onComplete = std::move(callback);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> callback) {
  if (m_state) m_state->onUpdate = std::move(callback);
  return *this;
}
void Tween::Kill(bool complete) {
  if (!m_state || m_state->killed || m_state->finished) return;
  // Completing jumps past any remaining delay to the end of the current pass and runs onComplete,
  // whatever loops remain. Once the target is gone, the tween is only marked.
  if (complete && m_state->target) {
    Advance(*m_state, m_state->duration);
    Finish(*m_state);
  }
  m_state->killed = true;
}
bool Tween::IsActive() const { return m_state && !m_state->killed && !m_state->finished && m_state->target; }

Sequence& Sequence::Append(Tween tween) {
  auto& s = *m_tween.state();
  if (!tween.state()) return *this;
  tween.state()->inSequence = true;
  // Taken off the list so that Tick does not advance it a second time beside the sequence.
  std::erase(Running(), tween.state());
  s.lastAppendStart = s.duration;
  s.children.push_back({s.duration, tween.state(), nullptr, false});
  // The length is read now, so a delay must be set before appending. A of 1 s with delay 0.5 takes
  // 0 to 1.5; B of 2 s then starts at 1.5 and the sequence lasts 3.5.
  s.duration += TotalLength(*tween.state());
  return *this;
}
Sequence& Sequence::Join(Tween tween) {
  auto& s = *m_tween.state();
  if (!tween.state()) return *this;
  tween.state()->inSequence = true;
  std::erase(Running(), tween.state());
  s.children.push_back({s.lastAppendStart, tween.state(), nullptr, false});
  // A joined tween lengthens the sequence only if it outlasts it: 3 s joined at 1.5 turns 3.5 into
  // 4.5, while 1 s joined there changes nothing.
  s.duration = std::max(s.duration, s.lastAppendStart + TotalLength(*tween.state()));
  return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
  m_tween.state()->duration += std::max(0.0f, seconds);
  return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  auto& s = *m_tween.state();
  // Takes no time itself: it fires once per pass, when sequence time reaches the current end.
  s.children.push_back({s.duration, nullptr, std::move(callback), false});
  return *this;
}
Sequence& Sequence::OnComplete(std::function<void()> callback) {
  m_tween.OnComplete(std::move(callback));
  return *this;
}
Sequence& Sequence::SetUnscaled(bool unscaled) {
  // Only the sequence's own setting counts for its children, as they receive time from it and not
  // from Tick.
  m_tween.SetUnscaled(unscaled);
  return *this;
}

Tween Tweens::To(const Object* target, float duration, std::function<void(float)> apply,
                 std::function<void()> captureStart) {
  auto state = Make(target, duration);
  state->apply = std::move(apply);
  state->captureStart = std::move(captureStart);
  return Tween(state);
}

Tween Tweens::Float(const Object* target, float from, float to, float duration, std::function<void(float)> setter) {
  // Both ends are fixed at creation: from 10 to 20, a factor of 0.25 sets 12.5.
  return To(target, duration, [from, to, setter = std::move(setter)](float k) { setter(from + (to - from) * k); });
}

namespace {
template <class Get, class Set>
Tween VecTween(Transform& transform, const Vec3& to, float duration, Get get, Set set) {
  // Shared by both lambdas: the capture step writes the start value and the apply step reads it.
  auto from = std::make_shared<Vec3>(0.0f);
  Transform* t = &transform;
  return Tweens::To(
      &transform.gameObject(), duration, [t, from, to, set](float k) { set(*t, *from + (to - *from) * k); },
      [t, from, get] { *from = get(*t); });
}
}  // namespace

Tween Tweens::Move(Transform& transform, const Vec3& to, float duration) {
  return VecTween(
      transform, to, duration, [](Transform& t) { return t.position(); },
      [](Transform& t, const Vec3& v) { t.SetPosition(v); });
}
Tween Tweens::MoveLocal(Transform& transform, const Vec3& to, float duration) {
  return VecTween(
      transform, to, duration, [](Transform& t) { return t.localPosition(); },
      [](Transform& t, const Vec3& v) { t.SetLocalPosition(v); });
}
Tween Tweens::Scale(Transform& transform, const Vec3& to, float duration) {
  return VecTween(
      transform, to, duration, [](Transform& t) { return t.localScale(); },
      [](Transform& t, const Vec3& v) { t.SetLocalScale(v); });
}
Tween Tweens::Rotate(Transform& transform, const Quat& to, float duration) {
  auto from = std::make_shared<Quat>(kIdentityRotation);
  Transform* t = &transform;
  // slerp turns at an even rate along the arc, which blending the components would not.
  return To(
      &transform.gameObject(), duration, [t, from, to](float k) { t->SetRotation(glm::slerp(*from, to, k)); },
      [t, from] { *from = t->rotation(); });
}
// Has nothing to apply; it only lets time pass until its completion.
Tween Tweens::Delay(const Object* target, float seconds) { return To(target, seconds, nullptr); }
Tween Tweens::DelayedCall(const Object* target, float seconds, std::function<void()> callback) {
  return Delay(target, seconds).OnComplete(std::move(callback));
}
Sequence Tweens::NewSequence(const Object* target) {
  // Starts with no length; each Append, Join or interval extends it.
  auto state = Make(target, 0.0f);
  state->isSequence = true;
  return Sequence(Tween(state));
}

int Tweens::KillTweensOf(const Object* target) {
  int killed = 0;
  // Marks without erasing, so it can be called from a callback while Tick walks the list.
  // onComplete is not run, and sequence children are not on the list, so they are not matched by
  // their own target.
  for (auto& s : Running())
    if (!s->killed && !s->finished && s->target.Get() == target) {
      s->killed = true;
      ++killed;
    }
  return killed;
}

int Tweens::ActiveCount() {
  return static_cast<int>(std::count_if(Running().begin(), Running().end(), [](const auto& s) {
    return !s->killed && !s->finished && !s->inSequence && s->target;
  }));
}

void Tweens::Tick(float deltaTime, float unscaledDeltaTime) {
  auto& running = Running();
  // Callbacks may add tweens, which go to the end of the list; with the count fixed beforehand
  // they wait for the next tick.
  size_t count = running.size();
  for (size_t i = 0; i < count; ++i) {
    // A copy of the pointer keeps the state alive and valid if a callback makes the list
    // reallocate.
    std::shared_ptr<TweenState> s = running[i];
    if (s->killed || s->finished || s->inSequence) continue;
    if (!s->target) {
      s->killed = true;  // target destroyed: end silently
      continue;
    }
    float dt = s->unscaled ? unscaledDeltaTime : deltaTime;
    if (s->waited < s->delay) {
      s->waited += dt;
      if (s->waited < s->delay) continue;
      // Only the time beyond the delay is played: with delay 0.5, waited 0.4 and a step of 0.2,
      // the tween advances by 0.1.
      dt = s->waited - s->delay;
    }
    // A callback may have killed the tween during Advance; it must then neither loop nor complete.
    if (!Advance(*s, s->elapsed + dt) || s->killed) continue;
    ++s->loopsDone;
    if (s->loops < 0 || s->loopsDone < s->loops) {
      // The next pass begins at 0 on the next tick. waited is kept, so the delay comes only before
      // the first pass, and clearing started makes the start value be read again.
      s->elapsed = 0.0f;
      for (auto& child : s->children) {
        child.called = false;
        if (child.tween) child.tween->finished = false, child.tween->started = false;
      }
      s->started = false;
      continue;
    }
    Finish(*s);
  }
  std::erase_if(running, [](const auto& s) { return s->killed || s->finished; });
}

// Drops the tweens without running their completion callbacks.
void Tweens::Clear() { Running().clear(); }

}  // namespace engine
