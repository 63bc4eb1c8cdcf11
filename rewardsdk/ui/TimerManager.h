#pragma once
// Advances every registered Timer once a frame, in registration order. Made on first use as the scene
// object "TimerManager", kept across scene loads. Timers register and unregister themselves.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Timer;

class TimerManager : public engine::Component {
 public:
  // The manager, created in the active scene when there is none.
  static TimerManager* Instance();
  // The manager if one exists; never creates one (timers leaving a scene that is being torn down).
  static TimerManager* Existing() { return instance.Get(); }

  // Once per timer, however often it is added.
  void AddTimer(Timer* timer);
  void RemoveTimer(Timer* timer);
  const std::vector<Timer*>& registered() const { return timers; }

  // Runs the running timers with this frame's scaled and unscaled time. A timer whose action fails ends
  // the frame's pass: the timers after it wait for the next frame.
  void Update() override;
  void OnDestroy() override;

 private:
  static inline engine::Ref<TimerManager> instance;
  std::vector<Timer*> timers;
};
