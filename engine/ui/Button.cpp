/*
 * Passes a click on to the subscribers only if the button is interactable at that moment.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) m_onClick.Invoke();
}

}  // namespace engine
