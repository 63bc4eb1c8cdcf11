#pragma once
// Children as equal cells, left to right then top to bottom, in as many columns as fit the width
// (or a fixed count); the block of cells is placed by the child alignment.
#include "engine/ui/LayoutGroup.h"

namespace engine {

class GridLayoutGroup : public LayoutGroup {
 public:
  Vec2 cellSize() const { return m_cellSize; }
  void SetCellSize(const Vec2& size) { m_cellSize = size; }
  Vec2 spacing() const { return m_spacing; }
  void SetSpacing(const Vec2& spacing) { m_spacing = spacing; }
  // 0: as many columns as fit.
  void SetFixedColumnCount(int columns) { m_columns = columns > 0 ? columns : 0; }
  int ColumnsFor(const RectTransform& self, int childCount) const;

  void SetLayout(RectTransform& self) override;

 private:
  Vec2 m_cellSize{100.0f};
  Vec2 m_spacing{0.0f};
  int m_columns = 0;
};

}  // namespace engine
