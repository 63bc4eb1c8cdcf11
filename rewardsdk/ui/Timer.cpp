/*
 * Adds up frame time to a duration, then fires an action and counts the firing. The constructor
 * registers the timer with the manager, whose frame pass calls Run while the timer is running;
 * destruction takes it off the list again, so no stale pointer stays there.
 */
#include "rewardsdk/ui/Timer.h"

#include <exception>
#include <utility>

#include "engine/log/Log.h"
#include "rewardsdk/ui/TimerManager.h"

Timer::Timer(float _duration, int _repeat, Action _action, bool _unscale)
    : action(std::move(_action)), duration(_duration), repeat(_repeat), unscale(_unscale) {
  TimerManager::Instance()->AddTimer(this);
}

Timer::~Timer() { Destroy(); }

void Timer::Start() {
  if (isRuning) return;
  deltaTime = 0.0f;
  repeatCount = 0;
  isRuning = true;
}

void Timer::Reset(float _duration, int _repeat, Action _action, bool _unscale) {
  isRuning = false;
  duration = _duration;
  repeat = _repeat;
  action = std::move(_action);
  unscale = _unscale;
}

void Timer::Destroy() {
  isRuning = false;
  if (TimerManager* manager = TimerManager::Existing()) manager->RemoveTimer(this);
}

bool Timer::Run(float _detalTime, float _unscaleDeltaTime) {
  deltaTime += unscale ? _detalTime : _unscaleDeltaTime;
  if (deltaTime < duration) return true;
  repeatCount += 1;
  if (repeat >= 0 && repeatCount > repeat) {
    isRuning = false;
    return true;
  }
  if (action) {
    // The action may destroy this timer; what it needs afterwards is copied first.
    const Action fire = action;
    try {
      fire();
    } catch (const std::exception& error) {
      engine::log::Error("timer action failed: {}", error.what());
      return false;
    }
  }
  // Carries the overshoot over: 3.02 s against a duration of 3 leaves 0.02, so firings do not
  // drift. A long frame still fires just once.
  deltaTime -= duration;
  return true;
}
