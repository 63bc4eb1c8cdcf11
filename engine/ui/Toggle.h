#pragma once
// An on/off control: a click flips isOn, shows or hides its check graphic and runs onValueChanged.
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  bool isOn() const { return m_isOn; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  // Drawn while on.
  Graphic* graphic() const { return m_graphic.Get(); }
  void SetGraphic(Graphic* graphic);
  Event<bool>& onValueChanged() { return m_onValueChanged; }

  void OnPointerClick(const PointerEventData& eventData) override;

 private:
  bool m_isOn = true;
  Ref<Graphic> m_graphic;
  Event<bool> m_onValueChanged;
};

}  // namespace engine
