/*
 * Forwards an object's clicks to its subscribers through one listener component, which Get finds
 * or adds.
 */
#include "rewardsdk/ui/PointerClickListener.h"

#include "engine/core/GameObject.h"

PointerClickListener& PointerClickListener::Get(engine::GameObject& go) {
  if (auto* listener = go.GetComponent<PointerClickListener>()) return *listener;
  return *go.AddComponent<PointerClickListener>();
}

void PointerClickListener::OnPointerClick(const engine::PointerEventData&) { onClick.Invoke(gameObject()); }
