/*
 * Checks where the vertical, horizontal and grid layout groups put their children. Each test adds
 * one group to the shared list, fills it through AddRows, runs a frame to have the layout applied
 * and compares top-left corners in screen pixels. Because y grows upwards, later rows have smaller
 * y values.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace {

using engine::Vec2;

// A 400x600 list centred on the screen: x 160..560, y 340..940.
class LayoutGroupTest : public uitest::UiFixture {
 protected:
  engine::RectTransform* list = Rect(&canvas->gameObject(), "List", {0.5f, 0.5f}, {0, 0}, {400, 600});
  // Kept in order of creation, which need not be the sibling order that the layout follows.
  std::vector<engine::RectTransform*> rows;
  void AddRows(int count, Vec2 size) {
    for (int i = 0; i < count; ++i) rows.push_back(Rect(&list->gameObject(), "Row", {0.5f, 0.5f}, {0, 0}, size));
  }
  Vec2 TopLeft(engine::RectTransform* r) { return {r->screenRect().min.x, r->screenRect().max.y}; }
};

TEST_F(LayoutGroupTest, VerticalStacksBySiblingOrderSkippingInactive) {
  auto* group = list->gameObject().AddComponent<engine::VerticalLayoutGroup>();
  group->SetPadding({10, 10, 20, 0});
  group->SetSpacing(5);
  AddRows(3, {100, 50});
  rows[1]->SetPivot({0, 0});  // the pivot plays no part in where a row goes
  app.Frame();
  // The left padding gives x 160 + 10 and the top padding y 940 - 20. Each further row is 50 + 5
  // lower: 865, then 810.
  EXPECT_EQ(TopLeft(rows[0]), Vec2(170, 920));
  EXPECT_EQ(TopLeft(rows[1]), Vec2(170, 865));
  EXPECT_EQ(TopLeft(rows[2]), Vec2(170, 810));

  rows[2]->transform().SetSiblingIndex(0);
  rows[1]->gameObject().SetActive(false);
  app.Frame();
  EXPECT_EQ(TopLeft(rows[2]), Vec2(170, 920));
  EXPECT_EQ(TopLeft(rows[0]), Vec2(170, 865));

  group->SetControlChildWidth(true);
  app.Frame();
  // The list's 400 less 10 of padding on each side.
  EXPECT_FLOAT_EQ(rows[0]->size().x, 380.0f);
}

TEST_F(LayoutGroupTest, HorizontalCentresTheRow) {
  auto* group = list->gameObject().AddComponent<engine::HorizontalLayoutGroup>();
  group->SetSpacing(20);
  group->SetChildAlignment(engine::TextAnchor::MiddleCenter);
  AddRows(2, {100, 40});
  app.Frame();
  // 220 wide in 400: 90 free on each side; 40 high in 600, centred.
  EXPECT_EQ(TopLeft(rows[0]), Vec2(250, 660));
  EXPECT_EQ(TopLeft(rows[1]), Vec2(370, 660));
}

// With fixedColumns at 0 the grid takes as many columns as fit, but no more than there are cells.
// Three need 3 * 120 + 2 * 10 = 380 of the 400, while four would need 510.
struct GridCase {
  int fixedColumns;
  int cells;
  int expectedColumns;
};

TEST_F(LayoutGroupTest, GridFillsRowsOfCells) {
  auto* grid = list->gameObject().AddComponent<engine::GridLayoutGroup>();
  grid->SetCellSize({120, 120});
  grid->SetSpacing({10, 10});
  for (GridCase c : {GridCase{0, 7, 3}, GridCase{2, 7, 2}, GridCase{0, 2, 2}}) {
    // The old cells must be gone before the next frame, or they would take up places in the new
    // grid. Clearing the vector then drops the dangling pointers.
    for (auto* r : rows) scene.DestroyImmediate(&r->gameObject());
    rows.clear();
    grid->SetFixedColumnCount(c.fixedColumns);
    AddRows(c.cells, {10, 10});
    app.Frame();
    EXPECT_EQ(grid->ColumnsFor(*list, c.cells), c.expectedColumns);
    for (int i = 0; i < c.cells; ++i) {
      // Cell 5 in three columns is column 2, row 1, with its corner at 160 + 260 = 420 and 940 -
      // 130 = 810.
      int column = i % c.expectedColumns, row = i / c.expectedColumns;
      EXPECT_EQ(TopLeft(rows[static_cast<size_t>(i)]), Vec2(160 + 130 * column, 940 - 130 * row)) << i;
      EXPECT_EQ(rows[static_cast<size_t>(i)]->size(), Vec2(120, 120));
    }
  }
}

}  // namespace
