#pragma once
// Hands every pointer and selection event of its object to callbacks, so any interface object can act as
// a button without a component of its own. Each callback is a multicast: everything subscribed runs.
//   EventTriggerListener::Get(object).onClick.Subscribe([](engine::GameObject& go) { ... });
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/EventHandlers.h"

class EventTriggerListener : public engine::Component,
                             public engine::IPointerClickHandler,
                             public engine::IPointerDownHandler,
                             public engine::IPointerEnterHandler,
                             public engine::IPointerExitHandler,
                             public engine::IPointerUpHandler,
                             public engine::ISelectHandler,
                             public engine::IUpdateSelectedHandler,
                             public engine::IBeginDragHandler,
                             public engine::IDragHandler,
                             public engine::IEndDragHandler {
 public:
  using VoidDelegate = std::function<void(engine::GameObject& go)>;
  using DragDelegate = std::function<void(engine::GameObject& go, const engine::PointerEventData& eventData)>;

  engine::Event<engine::GameObject&> onClick, onDown, onEnter, onExit, onUp, onSelect, onUpdateSelect;
  engine::Event<engine::GameObject&, const engine::PointerEventData&> onBeginDrag, onDrag, onDragEnd;

  // The object's listener, added when it has none.
  static EventTriggerListener& Get(engine::GameObject& go);

  void OnPointerClick(const engine::PointerEventData& eventData) override;
  void OnPointerDown(const engine::PointerEventData& eventData) override;
  void OnPointerEnter(const engine::PointerEventData& eventData) override;
  void OnPointerExit(const engine::PointerEventData& eventData) override;
  void OnPointerUp(const engine::PointerEventData& eventData) override;
  void OnSelect() override;
  void OnUpdateSelected() override;
  void OnBeginDrag(const engine::PointerEventData& eventData) override;
  void OnDrag(const engine::PointerEventData& eventData) override;
  void OnEndDrag(const engine::PointerEventData& eventData) override;
};
