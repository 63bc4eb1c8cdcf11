#pragma once
// A pressable control: onClick runs when a press and release land on it while it is interactable.
//   button->onClick().Subscribe([this] { OnBtnRestart(); });
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
 public:
  Event<>& onClick() { return m_onClick; }
  void OnPointerClick(const PointerEventData& eventData) override;

 private:
  Event<> m_onClick;
};

}  // namespace engine
