/*
 * Drives the registered timers from one scene component. Instance builds it when first asked,
 * timers enter and leave the list as bare pointers, and Update walks that list once a frame. The
 * manager does not own the timers, so each has to leave the list before it dies.
 */
#include "rewardsdk/ui/TimerManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "rewardsdk/ui/Timer.h"

TimerManager* TimerManager::Instance() {
  if (TimerManager* existing = instance.Get()) return existing;
  engine::Scene& scene = engine::Scene::Active();
  engine::GameObject* object = scene.CreateObject("TimerManager");
  scene.DontDestroyOnLoad(object);
  instance = object->AddComponent<TimerManager>();
  return instance.Get();
}

void TimerManager::AddTimer(Timer* timer) {
  if (std::find(timers.begin(), timers.end(), timer) == timers.end()) timers.push_back(timer);
}

void TimerManager::RemoveTimer(Timer* timer) { std::erase(timers, timer); }

void TimerManager::Update() {
  if (timers.empty()) return;
  const float delta = engine::Time::deltaTime();
  const float unscaledDelta = engine::Time::unscaledDeltaTime();
  // By index: an action may add or remove timers while the list is walked.
  for (size_t i = 0; i < timers.size(); ++i) {
    // The size is read again at each step, so a timer appended by an action is reached in this
    // same pass.
    Timer* timer = timers[i];
    if (timer->IsRuning() && !timer->Run(delta, unscaledDelta)) return;
  }
}

void TimerManager::OnDestroy() {
  // A destroyed manager that is not the current one leaves the current one in place.
  if (instance.Get() == this) instance = nullptr;
}
