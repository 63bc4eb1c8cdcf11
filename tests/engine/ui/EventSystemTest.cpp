/*
 * Drives a canvas with simulated pointers and checks which object is hit, which events it gets and
 * in what order. Tests place boxes around the canvas centre and send presses, moves and releases
 * through Screen(), which turns canvas coordinates into screen ones. The event system finds the
 * top target, passes events up to a handler and updates selection before components run their
 * Update. Logging components share one list, so the order of events across objects can be compared
 * too.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Toggle.h"

namespace {

using engine::Vec2;

// Logs the pointer events it receives, as "<object>.<event>".
class EventLog : public engine::Component,
                 public engine::IPointerEnterHandler,
                 public engine::IPointerExitHandler,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerClickHandler,
                 public engine::IBeginDragHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler {
 public:
  // Keeps a reference, so the list must outlive the component.
  explicit EventLog(std::vector<std::string>& log) : m_log(log) {}
  void OnPointerEnter(const engine::PointerEventData&) override { Add("enter"); }
  void OnPointerExit(const engine::PointerEventData&) override { Add("exit"); }
  void OnPointerDown(const engine::PointerEventData&) override { Add("down"); }
  void OnPointerUp(const engine::PointerEventData&) override { Add("up"); }
  void OnPointerClick(const engine::PointerEventData&) override { Add("click"); }
  void OnBeginDrag(const engine::PointerEventData&) override { Add("begin-drag"); }
  void OnDrag(const engine::PointerEventData&) override { Add("drag"); }
  void OnEndDrag(const engine::PointerEventData&) override { Add("end-drag"); }

 private:
  void Add(const std::string& what) { m_log.push_back(gameObject().name() + "." + what); }
  std::vector<std::string>& m_log;
};

// What a game component sees in its Update during the frame of a press.
class PlayStarter : public engine::Component {
 public:
  // Samples only in the frame of the press and keeps the values for the test to read afterwards.
  // An event system must exist by then, since current() is used unchecked.
  void Update() override {
    if (!engine::Input::GetMouseButtonDown(0)) return;
    auto* events = engine::EventSystem::current();
    // Asks by finger id, as the hover state is kept for each finger.
    overUi = events->IsPointerOverGameObject(engine::Input::GetTouch(0).fingerId);
    selected = events->currentSelectedGameObject();
    ++presses;
  }
  bool overUi = false;
  engine::GameObject* selected = nullptr;
  int presses = 0;
};

class EventSystemTest : public uitest::UiFixture {
 protected:
  // One list for all loggers of a test.
  std::vector<std::string> log;
};

struct HitCase {
  std::string name;
  // Changes the default layout, in which Front is the later sibling and covers Back at the probed
  // point.
  std::function<void(EventSystemTest&, engine::Image* back, engine::Image* front)> setup;
  std::string expected;  // object hit at the overlap; "" for none
};

TEST_F(EventSystemTest, RaycastFindsTheTopMostTarget) {
  const HitCase cases[] = {
      {"later sibling on top", [](EventSystemTest&, engine::Image*, engine::Image*) {}, "Front"},
      {"raycastTarget off passes through", [](EventSystemTest&, engine::Image*, engine::Image* front) { front->SetRaycastTarget(false); }, "Back"},
      {"inactive passes through", [](EventSystemTest&, engine::Image*, engine::Image* front) { front->gameObject().SetActive(false); }, "Back"},
      {"disabled graphic passes through", [](EventSystemTest&, engine::Image*, engine::Image* front) { front->SetEnabled(false); }, "Back"},
      {"group not blocking passes through",
       [](EventSystemTest&, engine::Image*, engine::Image* front) { front->gameObject().AddComponent<engine::CanvasGroup>()->SetBlocksRaycasts(false); }, "Back"},
      {"sibling order changed", [](EventSystemTest&, engine::Image* back, engine::Image*) { back->transform().SetAsLastSibling(); }, "Back"},
      {"a canvas with a higher order is on top",
       [](EventSystemTest& t, engine::Image* back, engine::Image*) {
         // Order 5 beats the default canvas at 0. Passing false to SetParent keeps the local
         // placement, so Back lies at the same spot on the new canvas.
         engine::Canvas* top = t.MakeCanvas("Top", 5);
         back->transform().SetParent(&top->transform(), false);
       },
       "Back"},
      {"a later canvas with a lower order stays below",
       [](EventSystemTest& t, engine::Image* back, engine::Image*) {
         // Created last but ordered at -5: the order counts before the time of creation.
         engine::Canvas* low = t.MakeCanvas("Low", -5);
         back->transform().SetParent(&low->transform(), false);
       },
       "Front"},
      {"clipped by a mask",
       [](EventSystemTest& t, engine::Image*, engine::Image* front) {
         // The mask covers x 250 to 350, far from the probe at 25.
         auto* mask = t.Rect(&t.canvas->gameObject(), "Mask", {0.5f, 0.5f}, {300, 0}, {100, 100});
         mask->gameObject().AddComponent<engine::RectMask>();
         // Passing true keeps Front where it is on screen, so it still covers the probe and only
         // the mask can take it out.
         front->transform().SetParent(&mask->transform(), true);
       },
       "Back"},
      {"nothing when both are off",
       [](EventSystemTest&, engine::Image* back, engine::Image* front) {
         back->SetRaycastTarget(false);
         front->SetRaycastTarget(false);
       },
       ""},
  };
  for (const HitCase& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty scene removes the previous case's objects. The fixture's events and canvas would
    // then point to destroyed ones, so both are made anew.
    scene.Load([](engine::Scene&) {});
    events = scene.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
    canvas = MakeCanvas("Canvas", 0);
    engine::Image* back = Box(&canvas->gameObject(), "Back", {0, 0}, {200, 200});
    // Front spans x -50 to 150 and Back -100 to 100, so the probe at 25 lies in both.
    engine::Image* front = Box(&canvas->gameObject(), "Front", {50, 0}, {200, 200});
    c.setup(*this, back, front);
    // A frame lets the changes take effect before the raycast.
    app.Frame();
    engine::GameObject* hit = engine::EventSystem::Raycast(Screen({25, 0}));
    EXPECT_EQ(hit ? hit->name() : "", c.expected);
  }
}

TEST_F(EventSystemTest, ClickNeedsPressAndReleaseOnTheSameElement) {
  Box(&canvas->gameObject(), "A", {-150, 0}, {100, 100})->gameObject().AddComponent<EventLog>(log);
  Box(&canvas->gameObject(), "B", {150, 0}, {100, 100})->gameObject().AddComponent<EventLog>(log);

  Click(Screen({-150, 0}));
  EXPECT_EQ(log, (std::vector<std::string>{"A.enter", "A.down", "A.up", "A.click"}));

  log.clear();
  Press(Screen({-150, 0}));
  Move(Screen({150, 0}));
  Release(Screen({150, 0}));
  // There is no second "A.enter", as the pointer stayed over A after the click. Hover moves to B,
  // but the drag, the release and the end of the drag stay with A, where the press began. Released
  // over B, it is no click.
  EXPECT_EQ(log, (std::vector<std::string>{"A.down", "A.exit", "B.enter", "A.begin-drag", "A.drag", "A.up", "A.end-drag"}));

  // Down and up between two frames still make a click.
  log.clear();
  // Both calls come before the frame, so the event system sees press and release at once. The
  // pointer is over B already, so no enter is logged.
  engine::Input::PointerDown(0, Screen({150, 0}));
  engine::Input::PointerUp(0, Screen({150, 0}));
  app.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"B.down", "B.up", "B.click"}));
}

// A touch the system takes away (the app loses focus mid-press) is no click, whether it had moved or not.
TEST_F(EventSystemTest, ACancelledTouchClicksNothing) {
  auto* button = Box(&canvas->gameObject(), "Button", {0, 0}, {200, 100})->gameObject().AddComponent<engine::Button>();
  int clicks = 0;
  button->onClick().Subscribe([&] { ++clicks; });
  struct Case {
    const char* name;
    std::function<void(EventSystemTest&)> press;
  };
  // Each case ends with the touch still down; the loop then cancels it.
  const Case cases[] = {
      {"held still", [](EventSystemTest& t) { t.Press(Screen({0, 0})); }},
      {"moved a little", [](EventSystemTest& t) {
         t.Press(Screen({0, 0}));
         // Too short a move to lose the click, so only the cancellation can prevent it.
         t.Move(Screen({3, 2}));
       }},
      {"pressed and cancelled within one frame", [](EventSystemTest&) { engine::Input::PointerDown(0, Screen({0, 0})); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.press(*this);
    engine::Input::CancelPointers();
    // Delivers the cancellation, after which the button must no longer count as pressed.
    app.Frame();
    EXPECT_FALSE(button->isPointerDown());
    Release(Screen({0, 0}));  // a late release of the cancelled touch
    app.Frame();
    EXPECT_EQ(clicks, 0);
  }
  // Cancelling must leave nothing behind that swallows the next click.
  Click(Screen({0, 0}));
  EXPECT_EQ(clicks, 1) << "the next touch clicks as usual";
}

TEST_F(EventSystemTest, EventsBubbleToTheNearestHandler) {
  engine::Image* buttonImage = Box(&canvas->gameObject(), "Button", {0, 0}, {200, 100});
  auto* button = buttonImage->gameObject().AddComponent<engine::Button>();
  // The label lies on top and takes the hit but has no handler, so the click climbs to the button.
  // The selection goes to the button as well.
  Box(&buttonImage->gameObject(), "Label", {0, 0}, {150, 50});
  int clicks = 0;
  button->onClick().Subscribe([&] { ++clicks; });
  Click(Screen({0, 0}));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(events->currentSelectedGameObject(), &button->gameObject());
}

TEST_F(EventSystemTest, DraggingAwayCancelsTheButtonClick) {
  auto* button = Box(&canvas->gameObject(), "Button", {0, 0}, {200, 100})->gameObject().AddComponent<engine::Button>();
  int clicks = 0;
  button->onClick().Subscribe([&] { ++clicks; });
  Press(Screen({0, 0}));
  // The button reaches only 50 from its centre, so the release happens outside it.
  Move(Screen({0, 300}));
  Release(Screen({0, 300}));
  EXPECT_EQ(clicks, 0);
  // A small wobble inside the button is still a click.
  Press(Screen({0, 0}));
  // A distance of 5, too little to count as a drag.
  Move(Screen({4, 3}));
  Release(Screen({4, 3}));
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ADragTakenByAParentCancelsTheChildsClick) {
  engine::Image* strip = Box(&canvas->gameObject(), "Strip", {0, 0}, {600, 300});
  strip->gameObject().AddComponent<EventLog>(log);
  // The button handles presses but not drags, so the drag goes to the strip, its parent.
  auto* button = Box(&strip->gameObject(), "Button", {0, 0}, {200, 100})->gameObject().AddComponent<engine::Button>();
  int clicks = 0;
  button->onClick().Subscribe([&] { ++clicks; });
  Press(Screen({0, 0}));
  EXPECT_TRUE(button->isPointerDown());
  // Still inside the button, which reaches 100 to each side: the drag cancels the press, not the
  // pointer leaving.
  Move(Screen({40, 0}));
  EXPECT_FALSE(button->isPointerDown());
  Release(Screen({40, 0}));
  EXPECT_EQ(clicks, 0);
  // No "Strip.down" or "Strip.up": the button took the press. Entering is reported to the parent
  // too.
  EXPECT_EQ(log, (std::vector<std::string>{"Strip.enter", "Strip.begin-drag", "Strip.drag", "Strip.end-drag"}));
}

TEST_F(EventSystemTest, InteractableOffStopsClicks) {
  engine::Image* image = Box(&canvas->gameObject(), "Button", {0, 0}, {200, 100});
  auto* button = image->gameObject().AddComponent<engine::Button>();
  int clicks = 0;
  button->onClick().Subscribe([&] { ++clicks; });
  auto* group = canvas->gameObject().AddComponent<engine::CanvasGroup>();
  // A group on the canvas disables the buttons below it, though the button's own flag is still on.
  group->SetInteractable(false);
  Click(Screen({0, 0}));
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(button->currentState(), engine::Selectable::State::Disabled);
  group->SetInteractable(true);
  // Now the reverse: the group allows clicks and the button does not. Both must allow them.
  button->SetInteractable(false);
  Click(Screen({0, 0}));
  EXPECT_EQ(clicks, 0);
  button->SetInteractable(true);
  Click(Screen({0, 0}));
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ToggleFlipsOnClickAndShowsItsCheck) {
  engine::Image* background = Box(&canvas->gameObject(), "Sound", {0, 0}, {100, 100});
  auto* toggle = background->gameObject().AddComponent<engine::Toggle>();
  engine::Image* check = Box(&background->gameObject(), "Check", {0, 0}, {60, 60});
  check->SetRaycastTarget(false);
  toggle->SetGraphic(check);
  std::vector<bool> values;
  toggle->onValueChanged().Subscribe([&](bool on) { values.push_back(on); });
  Click(Screen({0, 0}));
  // The toggle starts on, so the first click turns it off.
  EXPECT_FALSE(toggle->isOn());
  EXPECT_EQ(engine::OverlayDrawList().quads.size(), 1u);  // the check is hidden
  Click(Screen({0, 0}));
  EXPECT_TRUE(toggle->isOn());
  // One quad for the background and one for the check.
  EXPECT_EQ(engine::OverlayDrawList().quads.size(), 2u);
  toggle->SetIsOnWithoutNotify(false);
  // The silent change to false is missing from the list, while the two clicks are there.
  EXPECT_EQ(values, (std::vector<bool>{false, true}));
}

TEST_F(EventSystemTest, PressTintsTheButton) {
  engine::Image* image = Box(&canvas->gameObject(), "Button", {0, 0}, {200, 100});
  image->gameObject().AddComponent<engine::Button>();
  Press(Screen({0, 0}));
  EXPECT_EQ(image->tint(), engine::ColorBlock{}.pressedColor);
  ASSERT_FALSE(engine::OverlayDrawList().quads.empty());
  // The tint has to reach the quad that is drawn, not just the image's own state.
  EXPECT_NEAR(engine::OverlayDrawList().quads.back().color.r, 0.78f, 1e-5f);
  Release(Screen({0, 0}));
  EXPECT_NE(image->tint(), engine::ColorBlock{}.pressedColor);
}

TEST_F(EventSystemTest, UpdateSeesThisFramesPointerStateAndSelection) {
  auto* starter = scene.CreateObject("Starter")->AddComponent<PlayStarter>();
  engine::Image* background = Box(&canvas->gameObject(), "Background", {0, 0}, {720, 1280});
  auto* button = Box(&background->gameObject(), "Button", {0, -400}, {200, 100})->gameObject().AddComponent<engine::Button>();
  // Settles the new layout before the first press.
  app.Frame();

  Press(Screen({0, -400}));
  // Recorded in Update, so the event system must have handled the press earlier in the same frame.
  // Otherwise these would be the previous frame's values.
  EXPECT_TRUE(starter->overUi);
  EXPECT_EQ(starter->selected, &button->gameObject());
  Release(Screen({0, -400}));

  // The background is an element but not selectable: the press deselects the button.
  Press(Screen({0, 300}));
  EXPECT_TRUE(starter->overUi);
  EXPECT_EQ(starter->selected, nullptr);
  Release(Screen({0, 300}));

  // With the background out of the raycast nothing is left at this point, so the press counts as
  // outside the UI.
  background->SetRaycastTarget(false);
  Press(Screen({0, 300}));
  EXPECT_FALSE(starter->overUi);
  EXPECT_FALSE(events->IsPointerOverGameObject(0));
  Release(Screen({0, 300}));
  // One for each press: a held button must not count again in later frames.
  EXPECT_EQ(starter->presses, 3);
}

TEST_F(EventSystemTest, PointerOverFollowsEachFinger) {
  Box(&canvas->gameObject(), "Panel", {0, 0}, {200, 200});
  // Finger 3 instead of 0 shows that the lookup goes by id.
  Press(Screen({0, 0}), 3);
  EXPECT_TRUE(events->IsPointerOverGameObject(3));
  // The panel reaches 100 from its centre. While held, the state follows the finger's position,
  // not the element it pressed.
  Move(Screen({0, 500}), 3);
  EXPECT_FALSE(events->IsPointerOverGameObject(3));
  Move(Screen({0, 0}), 3);
  EXPECT_TRUE(events->IsPointerOverGameObject(3));
  Release(Screen({0, 0}), 3);
  app.Frame();
  EXPECT_FALSE(events->IsPointerOverGameObject(3));
  // After the release the pointer's record is dropped.
  EXPECT_EQ(events->pointer(3), nullptr);
}

TEST_F(EventSystemTest, DestroyedSelectionReadsEmpty) {
  auto* button = Box(&canvas->gameObject(), "Button", {0, 0}, {200, 100})->gameObject().AddComponent<engine::Button>();
  Click(Screen({0, 0}));
  ASSERT_EQ(events->currentSelectedGameObject(), &button->gameObject());
  scene.Destroy(&button->gameObject());
  // Once the frame has removed the object, the selection must read as null and not as a dangling
  // pointer. The button pointer is invalid from here on.
  app.Frame();
  EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
  EXPECT_FALSE(events->IsPointerOverGameObject());
}

}  // namespace
