/*
 * Routes state changes through SetIsOnWithoutNotify so the check graphic follows m_isOn.
 */
#include "engine/ui/Toggle.h"

namespace engine {

void Toggle::SetGraphic(Graphic* graphic) {
  m_graphic = Ref<Graphic>(graphic);
  // Reapplies the current state, so a graphic assigned late starts out matching it.
  SetIsOnWithoutNotify(m_isOn);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  m_isOn = on;
  if (Graphic* check = m_graphic.Get()) check->SetEnabled(on);
}

void Toggle::SetIsOn(bool on) {
  if (on == m_isOn) return;
  SetIsOnWithoutNotify(on);
  m_onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) SetIsOn(!m_isOn);
}

}  // namespace engine
