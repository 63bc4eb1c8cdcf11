/*
 * Delivers push messages to a windowed app and measures the banner they produce, looking up its
 * card and labels in the scene by path. The fixture resets PushMessaging before and after each
 * test, because it is reached through static calls rather than through the app. A test sets the
 * screen first, then delivers, runs two frames and reads rectangles or textures after that. The
 * base fixture puts the screen size and safe area back.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/PushMessaging.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"
#include "tests/engine/platform/StandInFixture.h"

namespace {

using engine::PushMessaging;
using standin::Inside;

// The banner a notification shows in a window, on phone-shaped screens.
class PushBannerTest : public standin::WindowStandInFixture {
 protected:
  void SetUp() override {
    // The base must come first: it creates the app whose frame is run below, before a test
    // delivers anything.
    WindowStandInFixture::SetUp();
    PushMessaging::Shutdown();
    PushMessaging::SetSettings({});
    PushMessaging::RequestPermissionAsync(nullptr);
    app->Frame();
  }
  void TearDown() override {
    PushMessaging::Shutdown();
    WindowStandInFixture::TearDown();
  }

  engine::Text& LabelOf(const char* path) {
    engine::GameObject* object = app->scene().Find(path);
    EXPECT_NE(object, nullptr) << path;
    return *object->GetComponent<engine::Text>();
  }
};

TEST_F(PushBannerTest, TitleAndBodyOfAnyLengthStayOnTheirOwnBandsInsideTheCard) {
  // Each case strains a different limit: one long word of wide letters for width, seven lines for
  // height, and multi-byte UTF-8 characters for text that has no spaces.
  struct Case {
    const char* what;
    std::string title;
    std::string body;
  } cases[] = {
      {"short", "Double coins", "Play today"},
      {"longest title and body the backend lets through", std::string(200, 'W'), std::string(2000, 'W')},
      {"a body of many lines", "News", "one\ntwo\nthree\nfour\nfive\nsix\nseven"},
      {"wide characters", "新的红包等你来拿新的红包等你来拿新的红包等你来拿新的红包等你来拿",
       std::string(600, 'm')},
  };
  for (const auto& [width, height] : {std::pair{360, 800}, std::pair{390, 844}, std::pair{768, 1024}}) {
    engine::Camera::SetScreenSize(width, height);
    for (const Case& c : cases) {
      // Names the size and the case, as in "360x800, short", so a failure inside the two loops can
      // be traced.
      const std::string what = std::to_string(width) + "x" + std::to_string(height) + ", " + c.what;
      engine::PushMessage message;
      message.notification = engine::PushNotification{c.title, c.body};
      PushMessaging::Deliver(message);
      app->Frame();
      app->Frame();  // laid out and drawn
      engine::GameObject* cardObject = app->scene().Find("PushBanner/SafeArea/Card");
      ASSERT_NE(cardObject, nullptr) << what;
      const engine::Rect2D card = engine::RectTransform::Of(*cardObject).ComputeScreenRect();
      engine::Text& title = LabelOf("PushBanner/SafeArea/Card/Title");
      engine::Text& body = LabelOf("PushBanner/SafeArea/Card/Body");
      const engine::Rect2D titleBand = title.rectTransform().ComputeScreenRect();
      const engine::Rect2D bodyBand = body.rectTransform().ComputeScreenRect();
      EXPECT_TRUE(Inside(titleBand, card) && Inside(bodyBand, card)) << what;
      // The y axis points up, so the title's lower edge is compared with the body's upper edge;
      // bands that just touch pass.
      EXPECT_GE(titleBand.min.y, bodyBand.max.y) << what << ": the title's band lies above the body's";
      // The labels are rendered at the card's own scale: a card 344 pixels wide gives 344 / 688 =
      // 0.5.
      const float scale = (card.max.x - card.min.x) / (720.0f - 32.0f);
      for (engine::Text* label : {&title, &body}) {
        const auto& texture = label->RenderedTexture(scale);
        ASSERT_TRUE(texture) << what;
        const engine::Rect2D band = label->rectTransform().ComputeScreenRect();
        // The extra pixel allows for a texture rounded up to whole pixels: in a band 200.4 wide, a
        // texture of 201 passes and one of 202 fails.
        EXPECT_LE(texture->width, band.max.x - band.min.x + 1.0f) << what << ": " << label->text();
        EXPECT_LE(texture->height, band.max.y - band.min.y + 1.0f) << what << ": " << label->text();
      }
    }
  }
}

TEST_F(PushBannerTest, TheBannerSitsBelowAPhonesNotch) {
  engine::Camera::SetScreenSize(540, 1200);
  // With y pointing up, this leaves 120 of the 1200 pixels free at the top and 40 at the bottom.
  const engine::Rect2D safe{{0.0f, 40.0f}, {540.0f, 1080.0f}};
  engine::SafeArea::SetScreenSafeArea(safe);
  engine::PushMessage message;
  message.notification = engine::PushNotification{"Double coins", "Play today"};
  PushMessaging::Deliver(message);
  app->Frame();
  app->Frame();
  engine::GameObject* card = app->scene().Find("PushBanner/SafeArea/Card");
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(Inside(engine::RectTransform::Of(*card).ComputeScreenRect(), safe));
}

}  // namespace
