/*
 * Keeps at most one sequence of its own: Restart kills the old one first, and without build
 * nothing plays.
 */
#include "ui/TweenAnimation.h"

#include "engine/core/GameObject.h"

void TweenAnimation::OnEnable() {
  if (playOnEnable) Restart();
}

void TweenAnimation::OnDestroy() { m_sequence.Kill(); }

void TweenAnimation::Restart() {
  m_sequence.Kill();
  if (!build) return;
  m_sequence = engine::Tweens::NewSequence(&gameObject());
  build(gameObject(), m_sequence);
  m_sequence.OnComplete([this] { onEnd.Invoke(); });
}
