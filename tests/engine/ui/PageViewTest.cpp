#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "engine/ui/RectMask.h"

namespace {

using engine::Vec2;

// A 600-wide pager in the middle of the screen (x 60..660) with three pages.
class PageViewTest : public uitest::UiFixture {
 protected:
  PageViewTest() {
    engine::Image* viewport = Box(&canvas->gameObject(), "Pager", {0, 0}, {600, 400});
    viewport->gameObject().AddComponent<engine::RectMask>();
    pager = viewport->gameObject().AddComponent<engine::PageView>();
    auto* content = Rect(&viewport->gameObject(), "Content", {0, 0}, {0, 0}, {0, 0});
    pager->SetContent(content);
    for (const char* name : {"Common", "Rare", "Legendary"})
      pages.push_back(Box(&content->gameObject(), name, {0, 0}, {10, 10}));
    pager->onPageChanged().Subscribe([this](int page) { changes.push_back(page); });
    app.Frame();
  }
  void Swipe(float dx, int frames) {
    Vec2 p = Screen({0, 0});
    Press(p);
    for (int i = 1; i <= frames; ++i) Move(p + Vec2(dx * static_cast<float>(i) / static_cast<float>(frames), 0));
    Release(p + Vec2(dx, 0));
    app.RunFrames(30);  // the snap
  }
  engine::PageView* pager = nullptr;
  std::vector<engine::Image*> pages;
  std::vector<int> changes;
};

TEST_F(PageViewTest, PagesSitSideBySideAtTheViewportsWidth) {
  EXPECT_EQ(pager->pageCount(), 3);
  for (int i = 0; i < 3; ++i) {
    engine::Rect2D r = pages[static_cast<size_t>(i)]->rectTransform().screenRect();
    EXPECT_FLOAT_EQ(r.min.x, 60.0f + 600.0f * static_cast<float>(i));
    EXPECT_FLOAT_EQ(r.max.x - r.min.x, 600.0f);
    EXPECT_FLOAT_EQ(r.max.y - r.min.y, 400.0f);
  }
  // Only the first page is under the pointer; the others are clipped away.
  EXPECT_EQ(engine::EventSystem::Raycast(Screen({0, 0})), &pages[0]->gameObject());
  EXPECT_EQ(engine::EventSystem::Raycast(Screen({320, 0})), nullptr);
}

struct SwipeCase {
  float dx;
  int frames;
  int expectedPage;
};

TEST_F(PageViewTest, ReleaseSnapsToTheNearestPage) {
  const SwipeCase cases[] = {
      {-200, 20, 0},  // a third of a page, slowly: back to the first
      {-400, 20, 1},  // two thirds: on to the second
      {-700, 20, 2},  // more than a page: the third
      {-500, 20, 2},  // beyond the last page it springs back
      {250, 20, 2},   // under half a page back: stays
      {1100, 20, 0},  // nearly two pages back
  };
  for (const SwipeCase& c : cases) {
    Swipe(c.dx, c.frames);
    EXPECT_EQ(pager->currentPage(), c.expectedPage) << c.dx;
    EXPECT_NEAR(pager->scrollPosition(), 600.0f * static_cast<float>(c.expectedPage), 0.5f) << c.dx;
  }
  EXPECT_EQ(changes, (std::vector<int>{1, 2, 0}));
}

TEST_F(PageViewTest, AQuickFlickTurnsThePage) {
  Swipe(-150, 2);  // a quarter of a page in two frames
  EXPECT_EQ(pager->currentPage(), 1);
}

TEST_F(PageViewTest, GoToPageJumpsOrAnimatesAndClamps) {
  pager->GoToPage(2, false);
  EXPECT_FLOAT_EQ(pager->scrollPosition(), 1200.0f);
  pager->GoToPage(0);
  app.Frame();
  EXPECT_GT(pager->scrollPosition(), 0.0f);
  EXPECT_LT(pager->scrollPosition(), 1200.0f);
  app.RunFrames(30);
  EXPECT_FLOAT_EQ(pager->scrollPosition(), 0.0f);
  pager->GoToPage(9, false);
  EXPECT_EQ(pager->currentPage(), 2);
  EXPECT_EQ(changes, (std::vector<int>{2, 0, 2}));
}

TEST_F(PageViewTest, SwipingOverAButtonDoesNotClickIt) {
  auto* button = Box(&pages[0]->gameObject(), "Buy", {0, 0}, {200, 100})->gameObject().AddComponent<engine::Button>();
  int clicks = 0;
  button->onClick().Subscribe([&] { ++clicks; });
  Swipe(-400, 10);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(pager->currentPage(), 1);
  pager->GoToPage(0, false);
  Click(Screen({0, 0}));
  EXPECT_EQ(clicks, 1);
}

}  // namespace
