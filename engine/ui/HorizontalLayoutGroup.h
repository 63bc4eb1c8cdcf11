#pragma once
// Children in a row, left to right.
#include "engine/ui/LayoutGroup.h"

namespace engine {

class HorizontalLayoutGroup : public LayoutGroup {
 public:
  float spacing() const { return m_spacing; }
  void SetSpacing(float spacing) { m_spacing = spacing; }
  // Children take the group's inner height.
  void SetControlChildHeight(bool value) { m_controlHeight = value; }
  void SetLayout(RectTransform& self) override { ArrangeLine(self, 0, m_spacing, m_controlHeight); }

 private:
  float m_spacing = 0.0f;
  bool m_controlHeight = false;
};

}  // namespace engine
