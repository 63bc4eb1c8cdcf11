// The layout rules the scripts check at every phone shape, on small scenes of their own.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/LayoutCheck.h"
#include "engine/app/App.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSubsystem.h"

namespace {

using engine::Vec2;

// Each test builds its scene through the helpers and then asks Check for the faults. The members
// are used in declaration order: scene refers into app, so app has to be declared before it.
class LayoutCheckTest : public ::testing::Test {
 public:
  LayoutCheckTest() {
    engine::Camera::SetScreenSize(720, 1280);
    app.AddSubsystem(std::make_unique<engine::InputSubsystem>());
    app.AddSubsystem(std::make_unique<engine::UiSubsystem>());
    scene.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
    hud = Canvas("Hud", 0);
  }
  // The screen's safe area outlives the fixture, so it is cleared here or a notch set by one test
  // would shape the next.
  ~LayoutCheckTest() override { engine::SafeArea::SetScreenSafeArea(std::nullopt); }

  engine::GameObject* Canvas(const char* name, int order) {
    engine::GameObject* canvas = scene.CreateObject(name);
    canvas->AddComponent<engine::Canvas>()->SetSortingOrder(order);
    canvas->AddComponent<engine::CanvasScaler>()->SetReferenceResolution({720, 1280});
    return canvas;
  }
  // A rectangle of the canvas by its centre and size, screen pixels (the canvas scales 1 to 1 here).
  engine::GameObject* Rect(engine::GameObject* parent, const char* name, Vec2 centre, Vec2 size) {
    engine::GameObject* object = scene.CreateObject(name, &parent->transform());
    auto& rect = engine::RectTransform::Of(*object);
    // With both anchors at one point, the size delta is the whole size and the position counts
    // from the parent's corner.
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(centre);
    return object;
  }
  engine::GameObject* Button(const char* name, Vec2 centre, Vec2 size = {120, 80}) {
    engine::GameObject* object = Rect(hud, name, centre, size);
    object->AddComponent<engine::Image>();
    object->AddComponent<engine::Button>();
    return object;
  }
  // Runs a frame over what the test has built before checking it; an empty answer means that no
  // rule was broken.
  std::string Check() {
    app.Frame();
    return mosaic::CheckLayout(scene, false);
  }

  engine::App app{engine::AppConfig{}};
  engine::Scene& scene = app.scene();
  engine::GameObject* hud = nullptr;
};

TEST_F(LayoutCheckTest, ButtonsWholeOnScreenAndApartPass) {
  // Left covers x 40 to 160 and Right 240 to 360, which leaves 80 pixels between them.
  Button("Left", {100, 100});
  Button("Right", {300, 100});
  EXPECT_EQ(Check(), "");
}

TEST_F(LayoutCheckTest, EachRuleNamesWhatBreaksIt) {
  // The build step takes the fixture so that a table row can call its helpers; fault is a part of
  // the expected message.
  struct Case {
    const char* name;
    std::function<void(LayoutCheckTest&)> build;
    const char* fault;
  };
  // A covers x 40 to 160 and y 60 to 140, B 100 to 220 and 80 to 160, so they share 60 by 60
  // pixels. Edge reaches x 760 on a window 720 wide.
  const Case cases[] = {
      {"two buttons over one another", [](LayoutCheckTest& t) { t.Button("A", {100, 100}); t.Button("B", {160, 120}); },
       "overlaps"},
      {"a button half off the window", [](LayoutCheckTest& t) { t.Button("Edge", {700, 600}); },
       "is not whole inside the window"},
      {"a button under a notch",
       [](LayoutCheckTest& t) {
         // Top covers y 1200 to 1280: inside the window, yet wholly above a safe area that ends at
         // 1200.
         engine::SafeArea::SetScreenSafeArea(engine::Rect2D{{0, 0}, {720, 1200}});
         t.Button("Top", {360, 1240});
       },
       "is not whole inside the safe area"},
      {"a label over a button not its own",
       [](LayoutCheckTest& t) {
         t.Button("Play", {360, 640});
         auto* label = t.Rect(t.hud, "Title", {360, 660}, {400, 60})->AddComponent<engine::Text>();
         label->SetText("A LONG TITLE OVER PLAY");
         label->SetFontSize(40);
         label->SetAlignment(engine::TextAnchor::MiddleCenter);
         label->SetRaycastTarget(false);
       },
       "lies over"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Walks a copy of the list, because destroying a child changes the children being walked.
    for (engine::Transform* child : std::vector<engine::Transform*>(hud->transform().children())) scene.DestroyImmediate(&child->gameObject());
    engine::SafeArea::SetScreenSafeArea(std::nullopt);
    c.build(*this);
    EXPECT_NE(Check().find(c.fault), std::string::npos) << Check();
  }
}

// A modal's shade covers the buttons under it: they are out of reach, so they may lie where the modal's are.
TEST_F(LayoutCheckTest, ButtonsUnderAModalsShadeAreOutOfReach) {
  // Behind covers x 300 to 420 and y 600 to 680, entirely within Ok's 260 to 460 and 595 to 685.
  // On one canvas that would be an overlap.
  Button("Behind", {360, 640});
  engine::GameObject* modal = Canvas("Modal", 10);
  engine::GameObject* shade = Rect(modal, "Shade", {360, 640}, {720, 1280});
  shade->AddComponent<engine::Image>();
  engine::GameObject* ok = Rect(shade, "Ok", {360, 640}, {200, 90});
  ok->AddComponent<engine::Image>();
  ok->AddComponent<engine::Button>();
  EXPECT_EQ(Check(), "");
}

}  // namespace
