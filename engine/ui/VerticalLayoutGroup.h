#pragma once
// Children stacked top to bottom.
#include "engine/ui/LayoutGroup.h"

namespace engine {

class VerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing() const { return m_spacing; }
  void SetSpacing(float spacing) { m_spacing = spacing; }
  // Children take the group's inner width.
  void SetControlChildWidth(bool value) { m_controlWidth = value; }
  void SetLayout(RectTransform& self) override { ArrangeLine(self, 1, m_spacing, m_controlWidth); }

 private:
  float m_spacing = 0.0f;
  bool m_controlWidth = false;
};

}  // namespace engine
