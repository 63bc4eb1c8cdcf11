/*
 * Arranges children as equal cells, indexed row by row. The column count is settled first, the row
 * count follows by rounding up, and the finished block is positioned as a whole before each cell
 * is placed from its index.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine {

int GridLayoutGroup::ColumnsFor(const RectTransform& self, int childCount) const {
  int columns = m_columns;
  if (columns == 0) {
    float step = m_cellSize.x + m_spacing.x;
    // An inner width of 320 with 100-wide cells and 10 spacing gives 330 / 110 = 3 columns; the
    // small addend keeps a rounding error from flooring that to 2.
    columns = step > 0.0f ? static_cast<int>(std::floor((InnerSize(self).x + m_spacing.x) / step + 1e-4f)) : 1;
  }
  return std::clamp(columns, 1, std::max(1, childCount));
}

void GridLayoutGroup::SetLayout(RectTransform& self) {
  std::vector<RectTransform*> children = Children();
  if (children.empty()) return;
  int count = static_cast<int>(children.size());
  int columns = ColumnsFor(self, count);
  int rows = (count + columns - 1) / columns;
  Vec2 block(static_cast<float>(columns) * m_cellSize.x + static_cast<float>(columns - 1) * m_spacing.x,
             static_cast<float>(rows) * m_cellSize.y + static_cast<float>(rows - 1) * m_spacing.y);
  Vec2 origin = BlockOrigin(self, block);
  for (int i = 0; i < count; ++i) {
    int column = i % columns;
    int row = i / columns;
    Vec2 topLeft = origin + Vec2(static_cast<float>(column) * (m_cellSize.x + m_spacing.x),
                                 -static_cast<float>(row) * (m_cellSize.y + m_spacing.y));
    Place(*children[static_cast<size_t>(i)], topLeft, m_cellSize);
  }
}

}  // namespace engine
