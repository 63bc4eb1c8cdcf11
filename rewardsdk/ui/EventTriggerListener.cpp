/*
 * Receives the engine's pointer and selection events for one object and forwards each to the
 * matching multicast event. Subscribers are handed the object itself; only the drag events also
 * pass on the pointer data.
 */
#include "rewardsdk/ui/EventTriggerListener.h"

#include "engine/core/GameObject.h"

EventTriggerListener& EventTriggerListener::Get(engine::GameObject& go) {
  // Reusing the listener already there keeps the callbacks of separate registrations together on
  // one component.
  if (auto* listener = go.GetComponent<EventTriggerListener>()) return *listener;
  return *go.AddComponent<EventTriggerListener>();
}

void EventTriggerListener::OnPointerClick(const engine::PointerEventData&) { onClick.Invoke(gameObject()); }
void EventTriggerListener::OnPointerDown(const engine::PointerEventData&) { onDown.Invoke(gameObject()); }
void EventTriggerListener::OnPointerEnter(const engine::PointerEventData&) { onEnter.Invoke(gameObject()); }
void EventTriggerListener::OnPointerExit(const engine::PointerEventData&) { onExit.Invoke(gameObject()); }
void EventTriggerListener::OnPointerUp(const engine::PointerEventData&) { onUp.Invoke(gameObject()); }
void EventTriggerListener::OnSelect() { onSelect.Invoke(gameObject()); }
void EventTriggerListener::OnUpdateSelected() { onUpdateSelect.Invoke(gameObject()); }
// A drag subscriber needs the pointer data to follow the movement, so it is forwarded here and in
// the next two handlers.
void EventTriggerListener::OnBeginDrag(const engine::PointerEventData& e) { onBeginDrag.Invoke(gameObject(), e); }
void EventTriggerListener::OnDrag(const engine::PointerEventData& e) { onDrag.Invoke(gameObject(), e); }
void EventTriggerListener::OnEndDrag(const engine::PointerEventData& e) { onDragEnd.Invoke(gameObject(), e); }
