#pragma once
// Base of the interactive controls (Button, InputField): interactable flag, selection, and a colour
// tint of the target graphic for the normal, highlighted, pressed, selected and disabled looks.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

namespace engine {

struct ColorBlock {
  Color normalColor = Color::White();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  enum class State { Normal, Highlighted, Pressed, Selected, Disabled };

  bool interactable() const { return m_interactable; }
  void SetInteractable(bool value) { m_interactable = value; }
  // Interactable, enabled, and not switched off by a canvas group above it.
  bool IsInteractable() const;
  Graphic* targetGraphic() const { return m_target.Get(); }
  void SetTargetGraphic(Graphic* graphic) { m_target = Ref<Graphic>(graphic); }
  const ColorBlock& colors() const { return m_colors; }
  void SetColors(const ColorBlock& colors) { m_colors = colors; }
  State currentState() const;
  bool isPointerInside() const { return m_pointerInside; }
  bool isPointerDown() const { return m_pointerDown; }

  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;

  void OnPointerDown(const PointerEventData& eventData) override;
  void OnPointerUp(const PointerEventData& eventData) override;
  void OnPointerEnter(const PointerEventData& eventData) override;
  void OnPointerExit(const PointerEventData& eventData) override;
  void OnSelect() override;
  void OnDeselect() override;

 protected:
  void ApplyTint();

 private:
  Ref<Graphic> m_target;
  ColorBlock m_colors;
  bool m_interactable = true;
  bool m_pointerInside = false;
  bool m_pointerDown = false;
  bool m_selected = false;
};

}  // namespace engine
