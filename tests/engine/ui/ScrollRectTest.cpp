/*
 * Drags and clicks in a scrolling list and checks the scroll position and which row's button
 * fired. Build makes a masked viewport 300 high with rows of 100 inside and has each button store
 * its index in clicked. It has to run before DragUp, which needs something under the pointer to
 * drag.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace {

// A viewport of 400 x 300 in the middle of the screen, with `rows` rows of 100 under one another.
class ScrollRectTest : public uitest::UiFixture {
 protected:
  void Build(int rows) {
    engine::Image* viewport = Box(&canvas->gameObject(), "Viewport", {0, 0}, {400, 300});
    viewport->SetColor({1, 1, 1, 0});
    viewport->gameObject().AddComponent<engine::RectMask>();
    scroll = viewport->gameObject().AddComponent<engine::ScrollRect>();
    // Hangs from the viewport's top edge with no height of its own, so the scroll range has to
    // come from the rows.
    engine::RectTransform* content = Rect(&viewport->gameObject(), "Content", {0.5f, 1.0f}, {0, 0}, {400, 0});
    content->gameObject().AddComponent<engine::VerticalLayoutGroup>()->SetControlChildWidth(true);
    scroll->SetContent(content);
    for (int i = 0; i < rows; ++i) {
      engine::Image* row = Box(&content->gameObject(), "Row", {0, 0}, {400, 100});
      engine::Button* button = row->gameObject().AddComponent<engine::Button>();
      button->onClick().Subscribe([this, i] { clicked = i; });
    }
    app.Frame();
    app.Frame();
  }
  // A drag from the viewport's middle, `dy` pixels up, in ten moves.
  void DragUp(float dy) {
    const uitest::Vec2 from = Screen({0, 0});
    Press(from);
    for (int i = 1; i <= 10; ++i) Move(from + uitest::Vec2(0.0f, dy * static_cast<float>(i) / 10.0f));
    Release(from + uitest::Vec2(0.0f, dy));
  }
  engine::ScrollRect* scroll = nullptr;
  // Stays at -1 until a button fires, which is how a test sees that a drag clicked nothing.
  int clicked = -1;
};

TEST_F(ScrollRectTest, ADragScrollsTheContentWithinItsRows) {
  Build(6);
  // Six rows make 600, less the 300 that the viewport shows.
  EXPECT_FLOAT_EQ(scroll->maxScroll(), 300.0f);
  DragUp(120.0f);
  EXPECT_NEAR(scroll->scrollPosition(), 120.0f, 1.0f);
  EXPECT_EQ(clicked, -1) << "a drag is no click";
  DragUp(1000.0f);
  EXPECT_FLOAT_EQ(scroll->scrollPosition(), 300.0f) << "never past the last row";
  DragUp(-2000.0f);
  EXPECT_FLOAT_EQ(scroll->scrollPosition(), 0.0f) << "nor above the first";
}

TEST_F(ScrollRectTest, ContentThatFitsDoesNotScrollAndItsRowsStillClick) {
  Build(2);
  // Two rows are 100 shorter than the viewport, yet the range stops at 0 and does not turn
  // negative.
  EXPECT_FLOAT_EQ(scroll->maxScroll(), 0.0f);
  DragUp(100.0f);
  EXPECT_FLOAT_EQ(scroll->scrollPosition(), 0.0f);
  // The viewport's top is 150 above the centre, so 50 lower is the middle of the first row.
  Click(Screen({0, 150 - 50}));
  EXPECT_EQ(clicked, 0);
}

TEST_F(ScrollRectTest, ARowScrolledIntoViewIsTheOneThatClicks) {
  Build(6);
  // Moves two full rows out above the viewport, which leaves index 2 at the top.
  DragUp(200.0f);
  app.Frame();
  Click(Screen({0, 150 - 50}));  // the top of the viewport now shows the third row
  EXPECT_EQ(clicked, 2);
}

}  // namespace
