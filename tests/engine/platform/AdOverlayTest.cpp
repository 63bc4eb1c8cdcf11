/*
 * Checks that the controls of a full-screen ad and the bottom banner keep clear of a phone's notch
 * and home bar. Each test moves the mediation's clock with Advance until the ad is loaded or
 * played, then runs a frame before it measures rectangles by their path in the scene. Mediation
 * settings, screen size and safe area are static state, which SetUp sets anew for each test.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/AdMediation.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "tests/engine/platform/StandInFixture.h"

namespace {

using engine::AdMediation;
using standin::Inside;

// The ads a window shows, on a phone whose notch and home bar take the screen's top and bottom.
class AdOverlayTest : public standin::WindowStandInFixture {
 protected:
  void SetUp() override {
    engine::Camera::SetScreenSize(540, 1200);
    // The corners are measured from the bottom left: 40 pixels go to the home bar and 1200 - 1140
    // = 60 to the notch.
    engine::SafeArea::SetScreenSafeArea(engine::Rect2D{{0.0f, 40.0f}, {540.0f, 1140.0f}});
    WindowStandInFixture::SetUp();
    AdMediation::Shutdown();
    engine::AdMediationSettings settings;
    settings.loadDelay = 0.1f;
    settings.adLength = 1.0f;
    AdMediation::SetSettings(settings);
    ASSERT_TRUE(AdMediation::Init("key"));
  }
  void TearDown() override {
    AdMediation::Shutdown();
    WindowStandInFixture::TearDown();
  }
  engine::Rect2D ScreenRectOf(const char* path) {
    engine::GameObject* object = app->scene().Find(path);
    EXPECT_TRUE(object && object->activeInHierarchy()) << path;
    // A missing object has already failed the check above; the empty rectangle spares the caller a
    // null pointer.
    return object ? engine::RectTransform::Of(*object).ComputeScreenRect() : engine::Rect2D{};
  }
};

TEST_F(AdOverlayTest, TheAdsCloseAndSkipButtonsLieInsideTheSafeArea) {
  // 0.2 s is past the load delay of 0.1 s.
  AdMediation::Advance(0.2f);
  ASSERT_TRUE(AdMediation::IsRewardedVideoAvailable());
  AdMediation::ShowRewardedVideo();
  app->Frame();
  const engine::Rect2D safe = engine::SafeArea::ScreenSafeArea();
  EXPECT_TRUE(Inside(ScreenRectOf("AdOverlay/Backdrop/SafeArea/Skip"), safe)) << "above the home bar";
  AdMediation::Advance(1.1f);  // played: the close button shows
  app->Frame();
  EXPECT_TRUE(Inside(ScreenRectOf("AdOverlay/Backdrop/SafeArea/Close"), safe)) << "below the notch";
  // The arguments are swapped here: the safe area must lie inside the backdrop.
  EXPECT_TRUE(Inside(safe, ScreenRectOf("AdOverlay/Backdrop"))) << "the ad itself still fills the screen";
}

TEST_F(AdOverlayTest, TheBottomBannerSitsAboveTheHomeBar) {
  AdMediation::LoadBanner(engine::BannerPosition::Bottom);
  AdMediation::Advance(0.2f);
  ASSERT_TRUE(AdMediation::IsBannerVisible());
  app->Frame();
  const engine::Rect2D strip = ScreenRectOf("AdBanner/SafeArea/Strip");
  const engine::Rect2D safe = engine::SafeArea::ScreenSafeArea();
  EXPECT_TRUE(Inside(strip, safe));
  EXPECT_NEAR(strip.min.y, safe.min.y, 1.0f) << "on the safe area's bottom edge";
}

}  // namespace
