#pragma once
// Settings shared by an object and everything under it: alpha multiplies the colours of its graphics,
// interactable=false disables its buttons and fields, blocksRaycasts=false lets pointers pass through.
// Nested groups multiply their alphas and combine their flags.
#include "engine/core/Component.h"

namespace engine {

class CanvasGroup : public Component {
 public:
  float alpha() const { return m_alpha; }
  void SetAlpha(float alpha);
  bool interactable() const { return m_interactable; }
  void SetInteractable(bool value) { m_interactable = value; }
  bool blocksRaycasts() const { return m_blocksRaycasts; }
  void SetBlocksRaycasts(bool value) { m_blocksRaycasts = value; }

 private:
  float m_alpha = 1.0f;
  bool m_interactable = true;
  bool m_blocksRaycasts = true;
};

}  // namespace engine
