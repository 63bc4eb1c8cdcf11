/*
 * Shared arithmetic for groups that place children inside a padded rectangle. A derived group
 * measures its block of children, asks where that block starts for the chosen alignment, then
 * places each child from there. Positions are relative to the group's top-left corner, so moving
 * down makes y smaller.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

std::vector<RectTransform*> LayoutGroup::Children() const {
  std::vector<RectTransform*> children;
  for (Transform* child : transform().children())
    if (child->gameObject().activeSelf()) children.push_back(&RectTransform::Of(child->gameObject()));
  return children;
}

void LayoutGroup::Place(RectTransform& child, const Vec2& topLeft, const Vec2& size) {
  child.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
  child.SetSizeDelta(size);
  Vec2 pivot = child.pivot();
  // The anchored position refers to the pivot, not the corner. A 100 by 40 child with a centred
  // pivot and its corner at (10, -10) is placed at (60, -30).
  child.SetAnchoredPosition({topLeft.x + pivot.x * size.x, topLeft.y - (1.0f - pivot.y) * size.y});
}

Vec2 LayoutGroup::InnerSize(const RectTransform& self) const {
  Vec2 size = self.size();
  return {std::max(0.0f, size.x - m_padding.left - m_padding.right), std::max(0.0f, size.y - m_padding.top - m_padding.bottom)};
}

Vec2 LayoutGroup::BlockOrigin(const RectTransform& self, const Vec2& size) const {
  Vec2 free = InnerSize(self) - size;
  // Relies on TextAnchor listing its values row by row in threes. Value 4 gives column 1 and row
  // 1, the centre: 100 by 60 of free space without padding starts the block at (50, -30).
  int column = static_cast<int>(m_alignment) % 3;
  int row = static_cast<int>(m_alignment) / 3;
  return {m_padding.left + free.x * 0.5f * static_cast<float>(column), -m_padding.top - free.y * 0.5f * static_cast<float>(row)};
}

void LayoutGroup::ArrangeLine(RectTransform& self, int axis, float spacing, bool controlCrossSize) const {
  std::vector<RectTransform*> children = Children();
  if (children.empty()) return;
  int cross = 1 - axis;
  Vec2 inner = InnerSize(self);
  std::vector<Vec2> sizes;
  Vec2 block(0.0f);
  for (RectTransform* child : children) {
    Vec2 size = child->size();
    if (controlCrossSize) size[cross] = inner[cross];
    sizes.push_back(size);
    block[axis] += size[axis];
    block[cross] = std::max(block[cross], size[cross]);
  }
  block[axis] += spacing * static_cast<float>(children.size() - 1);
  Vec2 origin = BlockOrigin(self, block);
  int alignCross = cross == 0 ? static_cast<int>(childAlignment()) % 3 : static_cast<int>(childAlignment()) / 3;
  float along = 0.0f;
  for (size_t i = 0; i < children.size(); ++i) {
    Vec2 size = sizes[i];
    Vec2 topLeft = origin;
    float slack = block[cross] - size[cross];
    // Each child is also aligned within the block's thickness, which is that of its largest child.
    float crossOffset = slack * 0.5f * static_cast<float>(alignCross);
    topLeft[axis] += axis == 0 ? along : -along;
    topLeft[cross] += cross == 0 ? crossOffset : -crossOffset;
    Place(*children[i], topLeft, size);
    along += size[axis] + spacing;
  }
}

}  // namespace engine
