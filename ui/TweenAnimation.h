#pragma once
// A short animation attached to an object as an editor would configure one: `build` appends the steps
// to a sequence on the object (and puts the object in its start pose first, so a restart begins clean).
// It plays whenever its object becomes active (playOnEnable; for a template, when it is created) or is
// restarted, tells whether it is playing, and raises onEnd when it has run to its end. Destroying the
// object ends it silently.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/tween/Tween.h"

class TweenAnimation : public engine::Component {
 public:
  using Builder = std::function<void(engine::GameObject& object, engine::Sequence& sequence)>;

  Builder build;
  bool playOnEnable = true;
  engine::Event<> onEnd;

  void OnEnable() override;
  void OnDestroy() override;
  // Stops a running play and starts again from the start pose.
  void Restart();
  bool isPlaying() const { return m_sequence.IsActive(); }

 private:
  engine::Sequence m_sequence;
};
