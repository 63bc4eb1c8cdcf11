#pragma once
// Base of the layout groups: they place the active children of their object, in sibling order, inside
// its rectangle less the padding. A child keeps its own size unless the group controls it; its anchors
// become the group's top-left corner.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/ILayoutController.h"
#include "engine/ui/Text.h"

namespace engine {

struct RectOffset {
  float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
};

class LayoutGroup : public Component, public ILayoutController {
 public:
  const RectOffset& padding() const { return m_padding; }
  void SetPadding(const RectOffset& padding) { m_padding = padding; }
  TextAnchor childAlignment() const { return m_alignment; }
  void SetChildAlignment(TextAnchor alignment) { m_alignment = alignment; }

 protected:
  std::vector<RectTransform*> Children() const;
  // Puts the child's top-left corner at `topLeft`, measured from the group's top-left (y down negative).
  static void Place(RectTransform& child, const Vec2& topLeft, const Vec2& size);
  // Where a block of `size` starts (its top-left) inside the padded area, by the child alignment.
  Vec2 BlockOrigin(const RectTransform& self, const Vec2& size) const;
  Vec2 InnerSize(const RectTransform& self) const;
  // Children one after another along x (axis 0) or down (axis 1).
  void ArrangeLine(RectTransform& self, int axis, float spacing, bool controlCrossSize) const;

 private:
  RectOffset m_padding;
  TextAnchor m_alignment = TextAnchor::UpperLeft;
};

}  // namespace engine
