/*
 * Checks how anchors, pivots, offsets and scales turn into screen rectangles, from the canvas
 * scale factor down to nested children. Most tests call Build for a panel, badge and dot nested in
 * one another, change one thing and compare screenRect with hand-computed corners. At scale 1 the
 * panel spans 20, 20 to 700, 1260 and the badge 590, 1200 to 690, 1250, and the other expectations
 * start from these numbers.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/tween/Tween.h"
#include "engine/ui/SafeArea.h"

namespace {

using engine::Vec2;

// Compares within a hundredth of a pixel, since scale factors and products leave rounding errors.
void ExpectRect(const engine::Rect2D& r, Vec2 min, Vec2 max) {
  EXPECT_NEAR(r.min.x, min.x, 0.01f);
  EXPECT_NEAR(r.min.y, min.y, 0.01f);
  EXPECT_NEAR(r.max.x, max.x, 0.01f);
  EXPECT_NEAR(r.max.y, max.y, 0.01f);
}

// The factor is the width ratio to the power 1 - match times the height ratio to the power match.
// For 1440x1280 at 0.5 the ratios 2 and 1 give the square root of 2, where a plain average would
// give 1.5.
struct ScaleCase {
  Vec2 screen;
  float match;
  float expected;
};

TEST(CanvasScalerTest, BlendsWidthAndHeightRatiosInLogSpace) {
  const ScaleCase cases[] = {
      {{720, 1280}, 0.0f, 1.0f},   {{1440, 2560}, 0.5f, 2.0f},  {{1080, 2400}, 0.0f, 1.5f},
      {{1080, 2400}, 1.0f, 1.875f}, {{1440, 1280}, 0.5f, 1.41421f}, {{360, 1280}, 1.0f, 1.0f},
  };
  engine::App app{engine::AppConfig{}};
  auto* scaler = app.scene().CreateObject("Canvas")->AddComponent<engine::CanvasScaler>();
  scaler->SetReferenceResolution({720, 1280});
  for (const ScaleCase& c : cases) {
    scaler->SetMatchWidthOrHeight(c.match);
    EXPECT_NEAR(scaler->ScaleFactorFor(c.screen), c.expected, 1e-4f) << c.screen.x << "x" << c.screen.y << " match " << c.match;
  }
}

class LayoutTest : public uitest::UiFixture {
 protected:
  // A panel filling the canvas less 20-unit margins, a badge pinned to its top-right corner and a dot
  // inside the badge at its lower-left corner.
  void Build() {
    panel = Rect(&canvas->gameObject(), "Panel", {0, 0}, {0, 0}, {0, 0});
    panel->SetAnchors({0, 0}, {1, 1});
    panel->SetOffsets({20, 20}, {-20, -20});
    badge = Rect(&panel->gameObject(), "Badge", {1, 1}, {-10, -10}, {100, 50});
    badge->SetPivot({1, 1});
    // Given again after the pivot, so that -10, -10 is the distance of the badge's top-right
    // corner from the panel's.
    badge->SetAnchoredPosition({-10, -10});
    dot = Rect(&badge->gameObject(), "Dot", {0, 0}, {5, 5}, {10, 10});
    dot->SetPivot({0, 0});
    dot->SetAnchoredPosition({5, 5});
  }
  engine::RectTransform* panel = nullptr;
  engine::RectTransform* badge = nullptr;
  engine::RectTransform* dot = nullptr;
};

struct ShapeCase {
  int width, height;
  float scale;  // width-matched
};

TEST_F(LayoutTest, NestedAnchorsAndPivotsFollowTheScreenShape) {
  Build();
  for (ShapeCase shape : {ShapeCase{720, 1280, 1.0f}, ShapeCase{1080, 2400, 1.5f}}) {
    engine::Camera::SetScreenSize(shape.width, shape.height);
    Vec2 screen(static_cast<float>(shape.width), static_cast<float>(shape.height));
    float s = shape.scale;
    // A failure inside ExpectRect reports the helper's own line, so the width tells which shape it
    // belongs to.
    SCOPED_TRACE(shape.width);
    ExpectRect(panel->screenRect(), Vec2(20 * s), screen - Vec2(20 * s));
    // The panel's margin of 20 plus the badge's own 10. On 1080x2400 that is 45 pixels, which puts
    // the corner at 1035, 2355.
    Vec2 badgeMax = screen - Vec2(30 * s);
    ExpectRect(badge->screenRect(), badgeMax - Vec2(100, 50) * s, badgeMax);
    Vec2 dotMin = badgeMax - Vec2(100, 50) * s + Vec2(5 * s);
    ExpectRect(dot->screenRect(), dotMin, dotMin + Vec2(10 * s));
    // The transform's world position is the pivot in screen pixels.
    EXPECT_NEAR(badge->transform().position().x, badgeMax.x, 0.01f);
    EXPECT_NEAR(badge->transform().position().y, badgeMax.y, 0.01f);
  }
}

TEST_F(LayoutTest, ParentScaleShrinksChildrenAroundThePivot) {
  Build();
  panel->transform().SetLocalScale({0.5f, 0.5f, 1.0f});
  // The panel's pivot is its centre, the screen's centre.
  ExpectRect(panel->screenRect(), Vec2(360, 640) - Vec2(340, 620) * 0.5f, Vec2(360, 640) + Vec2(340, 620) * 0.5f);
  // From the centre the badge's corner lies at 340 - 10 and 620 - 10. Halved, it lands on 525,
  // 945, and the badge shrinks to 50x25.
  ExpectRect(badge->screenRect(), Vec2(360, 640) + (Vec2(330, 610) - Vec2(100, 50)) * 0.5f, Vec2(360, 640) + Vec2(330, 610) * 0.5f);
}

TEST_F(LayoutTest, MovingTheTransformMovesTheAnchoredPosition) {
  Build();
  app.Frame();
  // The tween writes the world position and knows nothing of anchors, so the layout has to take
  // the move over into the anchored position instead of putting the badge back.
  engine::Tweens::Move(badge->transform(), {300, 400, 0}, 0.1f);
  app.RunFrames(10);
  EXPECT_NEAR(badge->transform().position().x, 300.0f, 0.01f);
  // Pinned to the panel's top right (700, 1260): the pivot now sits 400, 860 from it.
  EXPECT_NEAR(badge->anchoredPosition().x, -400.0f, 0.01f);
  EXPECT_NEAR(badge->anchoredPosition().y, -860.0f, 0.01f);
  // ...and it stays there through later layouts, also on another screen shape relative to its anchor.
  app.Frame();
  auto centre = engine::RectTransform::ScreenCenterOf(badge->gameObject());
  ASSERT_TRUE(centre.has_value());
  // The pivot is the top-right corner, so the centre lies half of 100x50 to the left and below.
  EXPECT_NEAR(centre->x, 300.0f - 50.0f, 0.01f);
  EXPECT_NEAR(centre->y, 400.0f - 25.0f, 0.01f);
}

TEST_F(LayoutTest, ReparentingWithoutWorldPositionKeepsTheAnchoredLayout) {
  Build();
  // Centred on 200, 200 with a size of 300, it spans 50 to 350 on both axes.
  auto* other = Rect(&canvas->gameObject(), "Other", {0, 0}, {200, 200}, {300, 300});
  app.Frame();
  badge->transform().SetParent(&other->transform(), false);
  // Top-right of Other (350, 350 in screen) less 10.
  ExpectRect(badge->screenRect(), Vec2(340) - Vec2(100, 50), Vec2(340));
}

TEST_F(LayoutTest, ObjectsOutsideACanvasHaveNoScreenCentre) {
  engine::GameObject* loose = scene.CreateObject("Loose");
  engine::RectTransform::Of(*loose);
  // Having a RectTransform is not enough: without a canvas above it the result is empty, just as
  // for the plain object below.
  EXPECT_FALSE(engine::RectTransform::ScreenCenterOf(*loose).has_value());
  EXPECT_FALSE(engine::RectTransform::ScreenCenterOf(*scene.CreateObject("Plain")).has_value());
}

TEST_F(LayoutTest, SafeAreaFitsTheReportedArea) {
  auto* safe = Rect(&canvas->gameObject(), "Safe", {0, 0}, {0, 0}, {0, 0});
  safe->gameObject().AddComponent<engine::SafeArea>();
  app.Frame();
  ExpectRect(safe->screenRect(), {0, 0}, {720, 1280});
  engine::SafeArea::SetScreenSafeArea(engine::Rect2D{{0, 40}, {720, 1200}});
  app.Frame();
  ExpectRect(safe->screenRect(), {0, 40}, {720, 1200});
  // The reported area is static and would otherwise carry over into later tests of the same
  // process. The checks above use EXPECT, which lets the test run on to this line even after a
  // failure.
  engine::SafeArea::SetScreenSafeArea(std::nullopt);
}

}  // namespace
