/*
 * Runs interface tweens frame by frame and checks where they start, where they end and what
 * happens when their target is destroyed. The expected values count on 60 frames a second.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiTweens.h"

namespace {

using engine::UiTweens;
using engine::Vec2;

class UiTweensTest : public uitest::UiFixture {
 protected:
  engine::Image* image = Box(&canvas->gameObject(), "Toast", {0, 0}, {100, 40});
};

TEST_F(UiTweensTest, AnchoredMoveStartsWhereTheElementIsWhenItStarts) {
  engine::RectTransform& rect = image->rectTransform();
  UiTweens::AnchorPosY(rect, 30, 0.3f).SetEase(engine::Ease::Linear).SetDelay(0.1f);
  app.RunFrames(3);
  rect.SetAnchoredPosition({10, -30});  // moved before the delay ended
  app.RunFrames(12);                    // 0.15 s into the 0.3 s move
  // 15 frames are 0.25 s, less the 0.1 s delay: halfway from -30 to 30. A start taken when the
  // tween was created, at 0, would give 15.
  EXPECT_NEAR(rect.anchoredPosition().y, 0.0f, 2.5f);
  EXPECT_FLOAT_EQ(rect.anchoredPosition().x, 10.0f);
  app.RunFrames(20);
  EXPECT_FLOAT_EQ(rect.anchoredPosition().y, 30.0f);
  // Centre 640, moved by 30, less half the height of 40.
  EXPECT_NEAR(rect.screenRect().min.y, 640 + 30 - 20, 1e-3f);

  UiTweens::AnchorPos(rect, {-50, -50}, 0.1f);
  app.RunFrames(10);
  EXPECT_EQ(rect.anchoredPosition(), Vec2(-50, -50));
}

TEST_F(UiTweensTest, FadesReachTheirAlphaAndEndWithTheirTarget) {
  auto* group = canvas->gameObject().AddComponent<engine::CanvasGroup>();
  bool faded = false;
  UiTweens::Fade(*group, 0.0f, 0.3f).OnComplete([&] { faded = true; });
  UiTweens::Fade(*image, 0.2f, 0.2f);
  app.RunFrames(20);
  EXPECT_TRUE(faded);
  EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
  EXPECT_FLOAT_EQ(image->color().a, 0.2f);

  bool completed = false;
  UiTweens::ColorTo(*image, {1, 0, 0, 1}, 0.2f).OnComplete([&] { completed = true; });
  app.Frame();
  // The tween has run for one frame of its 0.2 s; with its target gone it must end without calling
  // OnComplete.
  scene.Destroy(&image->gameObject());
  app.RunFrames(20);
  EXPECT_FALSE(completed);
}

}  // namespace
