// The finger on the screen: the first press starts play, a drag moves the collector's target by the finger's
// movement over the input plane.
#include <gtest/gtest.h>

#include <string>

#include "PlayFixture.h"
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
  // Plays, presses at `press` and returns the collector's screen point at the press.
  Vec2 PlayAndPress(Vec2 press) {
    Play();
    const Vec2 collector = ScreenOf(Collector().transform().position());
    Press(press);
    EXPECT_EQ(GameManager::Instance()->GetStatus(), GameStatus::Playing);
    return collector;
  }
  static void ExpectTargetUnder(Vec2 screen, const std::string& what) {
    const Vec2 at = ScreenOf(Target());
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

TEST_F(InputTest, TheFirstDragMovesTheTargetByTheFingersMovementWithoutAJump) {
  const Vec2 press(600, 300);
  const Vec2 collector = PlayAndPress(press);
  ASSERT_GT(glm::length(press - collector), 100.0f) << "the finger is pressed away from the collector";
  EXPECT_EQ(Target(), Collector().transform().position()) << "a press alone sets no target";
  MoveTo(press + Vec2(0, 40));
  ExpectTargetUnder(collector + Vec2(0, 40), "the target moves as far as the finger did");
  EXPECT_NEAR(Target().y, Collector().transform().position().y, 0.02f) << "on the input plane";
  MoveTo(press + Vec2(-30, 70));
  ExpectTargetUnder(collector + Vec2(-30, 70), "the offset of the press holds for the whole drag");
}

TEST_F(InputTest, SmallMovesAddUpUntilTheyPassFivePixels) {
  const Vec2 press(500, 500);
  const Vec2 collector = PlayAndPress(press);
  const Vec3 start = Target();
  MoveTo(press + Vec2(4, 0));
  EXPECT_EQ(Target(), start) << "4 px: inside the dead zone";
  MoveTo(press + Vec2(6, 0));
  ExpectTargetUnder(collector + Vec2(6, 0), "6 px from the press: set");
  const Vec3 set = Target();
  MoveTo(press + Vec2(10, 0));
  EXPECT_EQ(Target(), set) << "4 px from where it was last set";
  MoveTo(press + Vec2(12, 0));
  ExpectTargetUnder(collector + Vec2(12, 0), "6 px again");
}

TEST_F(InputTest, APointerOffTheScreenMovesTheReferenceButNotTheTarget) {
  const Vec2 press(8, 640);
  const Vec2 collector = PlayAndPress(press);
  const Vec3 start = Target();
  MoveTo({-4, 640});
  EXPECT_EQ(Target(), start) << "off the screen";
  MoveTo({1, 640});
  EXPECT_EQ(Target(), start) << "5 px from the off-screen point, which became the reference";
  MoveTo({2, 640});
  ExpectTargetUnder(collector + Vec2(2 - 8, 0), "6 px from it, on the screen");
}

}  // namespace
