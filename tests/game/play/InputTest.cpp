// The finger on the screen: the first press starts play, a drag moves the collector's target by the finger's
// movement over the input plane.
#include <gtest/gtest.h>

#include <string>

#include "PlayFixture.h"
#include "game/BoardFitter.h"
#include "game/InputController.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {

using playtest::Vec2;
using playtest::Vec3;

class InputTest : public playtest::PlayFixture {
 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    WriteOpaque("dot", 2, 1);
    WriteLevels({"dot"});
  }
  void Press(Vec2 p) {
    engine::Input::PointerDown(0, p);
    Frames(1);
  }
  void MoveTo(Vec2 p) {
    engine::Input::PointerMove(0, p);
    Frames(1);
  }
  static Vec2 ScreenOf(const Vec3& world) { return Vec2(engine::Camera::main()->WorldToScreenPoint(world)); }
  static Vec3 Target() { return Collector().TargetPosition(); }
  // Where the finger holds the collector on the input plane.
  static Vec3 Held() { return InputController::Instance()->fingerPoint(); }
  // Plays, presses at `press` and returns the collector's screen point at the press.
  Vec2 PlayAndPress(Vec2 press) {
    Play();
    const Vec2 collector = ScreenOf(Collector().transform().position());
    Press(press);
    EXPECT_EQ(GameManager::Instance()->GetStatus(), GameStatus::Playing);
    return collector;
  }
  static void ExpectHeldUnder(Vec2 screen, const std::string& what) {
    const Vec2 at = ScreenOf(Held());
    EXPECT_NEAR(at.x, screen.x, 0.5f) << what;
    EXPECT_NEAR(at.y, screen.y, 0.5f) << what;
  }
};

TEST_F(InputTest, TheFirstPressWhileIdleStartsPlay) {
  Play();
  EXPECT_EQ(GameManager::Instance()->GetStatus(), GameStatus::Idle);
  Frames(5);
  EXPECT_EQ(GameManager::Instance()->GetStatus(), GameStatus::Idle) << "nothing starts without a touch";
  for (Cube* cube : Cubes()) EXPECT_TRUE(cube->GetRigidbody()->isKinematic());
  Press({360, 400});
  EXPECT_EQ(GameManager::Instance()->GetStatus(), GameStatus::Playing);
  for (Cube* cube : Cubes()) {
    EXPECT_FALSE(cube->GetRigidbody()->isKinematic()) << "the tower turns physical";
    EXPECT_EQ(cube->GetRigidbody()->collisionDetectionMode(), engine::CollisionDetectionMode::ContinuousDynamic);
    EXPECT_TRUE(cube->GetRigidbody()->IsSleeping()) << "but stands until touched";
  }
}

// A button in the top half, a plain picture in the bottom half, and a picture that takes no raycasts (a
// label's backing, say) across the middle of the screen.
void AddTestCanvas(engine::Scene& scene) {
  if (!scene.FindObjectOfType<engine::EventSystem>())
    scene.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
  engine::GameObject* canvas = scene.CreateObject("TestCanvas");
  canvas->AddComponent<engine::Canvas>()->SetSortingOrder(100);
  canvas->AddComponent<engine::CanvasScaler>()->SetReferenceResolution({720, 1280});
  for (auto [name, y] : {std::pair{"Button", 440.0f}, {"Picture", -440.0f}, {"Clear", 0.0f}}) {
    engine::GameObject* element = scene.CreateObject(name, &canvas->transform());
    auto& rect = engine::RectTransform::Of(*element);
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetSizeDelta({300, 150});
    rect.SetAnchoredPosition({0, y});
    auto* image = element->AddComponent<engine::Image>();
    if (std::string(name) == "Button") element->AddComponent<engine::Button>();
    if (std::string(name) == "Clear") image->SetRaycastTarget(false);
  }
}

TEST_F(InputTest, APressOverAnInterfaceElementNeverStartsPlay) {
  struct Case {
    const char* name;
    Vec2 press;
    bool starts;
  };
  const Case cases[] = {
      {"over the board", {360, 300}, true},
      {"over a picture that takes no raycasts", {360, 640}, true},
      {"over a picture of the interface, nothing selected", {360, 200}, false},
      {"over a button, which the press selects", {360, 1080}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Play(1, 1, AddTestCanvas);
    Press(c.press);
    EXPECT_EQ(GameManager::Instance()->GetStatus() == GameStatus::Playing, c.starts);
    MoveTo(c.press + Vec2(0, 60));
    engine::Input::PointerUp(0, c.press + Vec2(0, 60));
    Frames(1);
    EXPECT_EQ(GameManager::Instance()->GetStatus() == GameStatus::Playing, c.starts) << "nor does its drag";
  }
}

// Playing, a press on a panel or a button is the interface's for its whole life, even when the finger
// slides off onto the board; the next press on the board steers again.
TEST_F(InputTest, ADragThatBeganOnTheInterfaceNeverSteers) {
  Play(1, 1, AddTestCanvas);
  Press({360, 300});
  ASSERT_EQ(GameManager::Instance()->GetStatus(), GameStatus::Playing);
  engine::Input::PointerUp(0, {360, 300});
  Frames(1);
  const Vec3 start = Target();
  for (Vec2 press : {Vec2(360, 200), Vec2(360, 1080)}) {
    Press(press);
    for (float y = 0; y <= 500; y += 50) MoveTo(press + Vec2(20, y));
    engine::Input::PointerUp(0, press + Vec2(20, 500));
    Frames(1);
    EXPECT_EQ(Target(), start) << "pressed at " << press.x << ", " << press.y;
  }
  Press({360, 300});
  MoveTo({360, 360});
  EXPECT_NE(Target(), start) << "a press on the board steers";
}

TEST_F(InputTest, TheFirstDragMovesTheHeldPointByTheFingersMovementWithoutAJump) {
  const Vec2 press(600, 300);
  const Vec2 collector = PlayAndPress(press);
  ASSERT_GT(glm::length(press - collector), 100.0f) << "the finger is pressed away from the collector";
  EXPECT_EQ(Held(), Collector().transform().position()) << "a press holds the collector where it is";
  EXPECT_EQ(Target(), Collector().transform().position());
  MoveTo(press + Vec2(0, 40));
  ExpectHeldUnder(collector + Vec2(0, 40), "the held point moves as far as the finger did");
  EXPECT_NEAR(Held().y, Collector().transform().position().y, 0.02f) << "on the input plane";
  MoveTo(press + Vec2(-30, 70));
  ExpectHeldUnder(collector + Vec2(-30, 70), "the offset of the press holds for the whole drag");
}

TEST_F(InputTest, SmallMovesAddUpUntilTheyPassFivePixels) {
  const Vec2 press(500, 500);
  const Vec2 collector = PlayAndPress(press);
  const Vec3 start = Held();
  MoveTo(press + Vec2(4, 0));
  EXPECT_EQ(Held(), start) << "4 px: inside the dead zone";
  MoveTo(press + Vec2(6, 0));
  ExpectHeldUnder(collector + Vec2(6, 0), "6 px from the press: set");
  const Vec3 set = Held();
  MoveTo(press + Vec2(10, 0));
  EXPECT_EQ(Held(), set) << "4 px from where it was last set";
  MoveTo(press + Vec2(12, 0));
  ExpectHeldUnder(collector + Vec2(12, 0), "6 px again");
}

// The drag's gain and lead keep the collector under a moving finger within its speed rule: no rubber band
// in a steady drag, and it comes to rest exactly where the finger lifts.
TEST_F(InputTest, TheCollectorStaysUnderASteadyFingerAndRestsWhereItLifts) {
  Play();
  const Vec2 start = ScreenOf(Collector().transform().position());
  Press(start);
  const float perFrame = 250.0f * app->config().frameTime;  // 250 px a second
  Vec2 finger = start;
  for (int i = 0; i < 35; ++i) MoveTo(finger += Vec2(perFrame, 0));
  ASSERT_TRUE(GameManager::Instance()->boardFitter->reach().Contains(Held())) << "still on the board";
  EXPECT_LT(glm::length(ScreenOf(Collector().transform().position()) - finger), 12.0f) << "under the finger";
  engine::Input::PointerUp(0, finger);
  Frames(60);
  EXPECT_LT(glm::length(ScreenOf(Collector().transform().position()) - ScreenOf(Held())), 1.0f) << "at rest under it";
  EXPECT_EQ(Target(), Held());

  InputController::Instance()->dragGain = 1.0f;
  InputController::Instance()->leadShare = 0.0f;
  Press(finger);
  for (int i = 0; i < 35; ++i) MoveTo(finger -= Vec2(perFrame, 0));
  EXPECT_GT(glm::length(ScreenOf(Collector().transform().position()) - finger), 60.0f)
      << "without them, the rubber band of the speed rule alone";
}

// Dragged past the board's outer edge the held point waits there, and the finger keeps hold of it: the
// first move back brings it back at once, by the finger's movement.
TEST_F(InputTest, ADragPastTheEdgeHoldsTheCollectorThereAndAMoveBackBringsItBackAtOnce) {
  const Vec2 press(360, 500);
  PlayAndPress(press);
  const BoardRect reach = GameManager::Instance()->boardFitter->reach();
  for (float x = 370; x <= 710; x += 10) MoveTo({x, 500});
  const Vec3 held = Held();
  EXPECT_NEAR(held.x, reach.maxX, 1e-4f) << "at the outer edge";
  EXPECT_TRUE(reach.Contains(Target()));
  MoveTo({680, 500});
  const Vec2 back = ScreenOf(Held());
  EXPECT_NEAR(back.x, ScreenOf(held).x - 30.0f, 0.5f) << "30 px back, 30 px back on screen";
  EXPECT_TRUE(reach.Contains(Target()));
}

TEST_F(InputTest, APointerOffTheScreenMovesTheReferenceButNotTheHeldPoint) {
  const Vec2 press(8, 640);
  const Vec2 collector = PlayAndPress(press);
  const Vec3 start = Held();
  MoveTo({-4, 640});
  EXPECT_EQ(Held(), start) << "off the screen";
  MoveTo({1, 640});
  EXPECT_EQ(Held(), start) << "5 px from the off-screen point, which became the reference";
  MoveTo({2, 640});
  ExpectHeldUnder(collector + Vec2(2 - 8, 0), "6 px from it, on the screen");
}

}  // namespace
