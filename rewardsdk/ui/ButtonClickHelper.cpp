/*
 * Subscribes click callbacks on an object's listener component, which is added on first use.
 */
#include "rewardsdk/ui/ButtonClickHelper.h"

#include <utility>

#include "engine/core/GameObject.h"

void ButtonClickHelper::AddClickEvent(engine::GameObject& go, EventTriggerListener::VoidDelegate callBack) {
  EventTriggerListener::Get(go).onClick.Subscribe(std::move(callBack));
}

void ButtonClickHelper::AddOnlyClickEvent(engine::GameObject& go, PointerClickListener::VoidDelegate callBack) {
  // The callback receives the object registered here, and a click is dropped once that object is
  // gone.
  engine::Ref<engine::GameObject> target(&go);
  PointerClickListener::Get(go).onClick.Subscribe([target, callBack = std::move(callBack)](engine::GameObject&) {
    if (engine::GameObject* object = target.Get()) callBack(*object);
  });
}
