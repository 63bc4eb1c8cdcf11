#pragma once
// Click registration for the SDK's interface objects. Registering a callback twice runs it twice.
#include "rewardsdk/ui/EventTriggerListener.h"
#include "rewardsdk/ui/PointerClickListener.h"

class ButtonClickHelper {
 public:
  // Through the object's EventTriggerListener (every SDK button).
  static void AddClickEvent(engine::GameObject& go, EventTriggerListener::VoidDelegate callBack);
  // Through its PointerClickListener, which takes clicks only (rows of a list).
  static void AddOnlyClickEvent(engine::GameObject& go, PointerClickListener::VoidDelegate callBack);
};
