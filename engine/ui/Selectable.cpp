/*
 * Pointer and selection events set flags, currentState reduces them to one state, and ApplyTint
 * colours the target graphic from it. Handlers tint at once; LateUpdate tints again, which picks
 * up changes that send no event here, such as a new colour block or a canvas group.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/internal/CanvasWalk.h"

namespace engine {

void Selectable::Awake() {
  if (!m_target) m_target = Ref<Graphic>(gameObject().GetComponent<Graphic>());
}

bool Selectable::IsInteractable() const {
  return m_interactable && isActiveAndEnabled() && GroupsAllowInteraction(gameObject());
}

// The order of the tests is the priority. A press dragged outside no longer counts as Pressed, but
// m_pointerDown stays set, so moving back in restores it.
Selectable::State Selectable::currentState() const {
  if (!IsInteractable()) return State::Disabled;
  if (m_pointerDown && m_pointerInside) return State::Pressed;
  if (m_selected) return State::Selected;
  if (m_pointerInside) return State::Highlighted;
  return State::Normal;
}

void Selectable::ApplyTint() {
  Graphic* graphic = m_target.Get();
  if (!graphic) return;
  switch (currentState()) {
    case State::Normal: graphic->SetTint(m_colors.normalColor); break;
    case State::Highlighted: graphic->SetTint(m_colors.highlightedColor); break;
    case State::Pressed: graphic->SetTint(m_colors.pressedColor); break;
    case State::Selected: graphic->SetTint(m_colors.selectedColor); break;
    case State::Disabled: graphic->SetTint(m_colors.disabledColor); break;
  }
}

void Selectable::LateUpdate() { ApplyTint(); }

// Clearing the pointer flags keeps an old press from reappearing on enable; m_selected is kept.
void Selectable::OnDisable() {
  m_pointerDown = false;
  m_pointerInside = false;
  if (Graphic* graphic = m_target.Get()) graphic->SetTint(Color::White());
}

void Selectable::OnPointerDown(const PointerEventData&) {
  if (IsInteractable()) m_pointerDown = true;
  ApplyTint();
}

// Unlike the press, the release is accepted even when not interactable, so a press cannot outlast
// a control that was switched off meanwhile.
void Selectable::OnPointerUp(const PointerEventData&) {
  m_pointerDown = false;
  ApplyTint();
}

void Selectable::OnPointerEnter(const PointerEventData&) {
  m_pointerInside = true;
  ApplyTint();
}

void Selectable::OnPointerExit(const PointerEventData&) {
  m_pointerInside = false;
  ApplyTint();
}

void Selectable::OnSelect() {
  m_selected = true;
  ApplyTint();
}

void Selectable::OnDeselect() {
  m_selected = false;
  ApplyTint();
}

}  // namespace engine
