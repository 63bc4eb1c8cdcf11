#pragma once
// Hands the clicks of its object, and nothing else, to callbacks. Presses and drags pass on to whatever
// holds the object (a list that scrolls, say).
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/EventHandlers.h"

class PointerClickListener : public engine::Component, public engine::IPointerClickHandler {
 public:
  using VoidDelegate = std::function<void(engine::GameObject& go)>;

  engine::Event<engine::GameObject&> onClick;

  // The object's listener, added when it has none.
  static PointerClickListener& Get(engine::GameObject& go);

  void OnPointerClick(const engine::PointerEventData& eventData) override;
};
