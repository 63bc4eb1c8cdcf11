/*
 * Checks the reward SDK's view framework on its real root canvas. The canvas makes a view from the
 * template registered under the view's name and records it in a list, whose top entry the back key
 * may close. Toasts are shown outside that list and have a timing of their own. Further tests
 * cover the click helpers and the placing of controls within a phone's safe area. Objects are
 * destroyed and laid out as frames run, so a frame passes before such results are read.
 */
#include <gtest/gtest.h>

#include <string>

#include "ViewFixture.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "rewardsdk/ui/ButtonClickHelper.h"
#include "rewardsdk/ui/PrefabManager.h"
#include "rewardsdk/ui/MoneyPanel.h"
#include "rewardsdk/ui/WithdrawPanel.h"
#include "rewardsdk/ui/ZTBoxView.h"
#include "rewardsdk/ui/ZTToastView.h"
#include "rewardsdk/ui/ZTWithdrawView.h"
#include "engine/ui/SafeArea.h"

namespace {

using ztview::ViewFixture;

// A view type made from a template of the test's own.
class ProbeView : public ZTView<ProbeView> {
 public:
  // The template is looked up under this name with "ZTViews/" in front, so it has to match the
  // registration in the test fixture below.
  static constexpr const char* kViewName = "ProbeView";
};

// A view type whose template nobody registered.
class UnbuiltView : public ZTView<UnbuiltView> {
 public:
  static constexpr const char* kViewName = "UnbuiltView";
};

// Makes the object a template stands for: it fills its parent and carries the view component that
// adding a view hands back.
engine::GameObject* BuildProbe(engine::Scene& scene, engine::Transform* parent) {
  engine::GameObject* object = scene.CreateObject("ProbeView", parent);
  engine::RectTransform::Of(*object).Stretch();
  object->AddComponent<ProbeView>();
  return object;
}

class ViewTreeTest : public ViewFixture {
 protected:
  // Registered before a test asks for the view, because a lookup that finds nothing is remembered.
  ViewTreeTest() { engine::Resources::RegisterPrefab("ZTViews/ProbeView", BuildProbe); }
  // Puts one more probe on top of the canvas's list; the flag decides whether the back key may
  // close it.
  ProbeView* Open(bool removable) {
    ProbeView* view = canvas().AddView<ProbeView>();
    view->canRemoveByEscape = removable;
    return view;
  }
};

TEST_F(ViewTreeTest, TheBackKeyWithNoViewOpenIsNotTaken) {
  EXPECT_FALSE(ZTCanvas::OnEscapeClicked());
}

// The key counts as taken even when the top view refuses to close, and the view below is not tried
// in its place.
TEST_F(ViewTreeTest, TheBackKeyClosesTheTopViewOnlyWhenItAllowsIt) {
  ProbeView* bottom = Open(true);
  ProbeView* top = Open(false);
  // These references turn empty once their object is destroyed, which the plain pointers cannot
  // show.
  engine::Ref<ProbeView> bottomRef(bottom), topRef(top);
  EXPECT_TRUE(ZTCanvas::OnEscapeClicked());
  Frames(1);
  EXPECT_TRUE(topRef);
  EXPECT_TRUE(bottomRef);
  EXPECT_EQ(canvas().subViews.size(), 2u);

  top->canRemoveByEscape = true;
  EXPECT_TRUE(ZTCanvas::OnEscapeClicked());
  Frames(1);
  EXPECT_FALSE(topRef);
  EXPECT_TRUE(bottomRef);
  // The older view is still open, but it does not become the instance again.
  EXPECT_EQ(ProbeView::Instance(), nullptr) << "the instance goes with its object";
  EXPECT_TRUE(ZTCanvas::OnEscapeClicked());
  Frames(1);
  EXPECT_FALSE(bottomRef);
  EXPECT_FALSE(ZTCanvas::OnEscapeClicked());
}

// Parenthood is kept twice, in the view tree and in the scene's transforms, and the two must
// agree.
TEST_F(ViewTreeTest, AnAdoptedViewNestsUnderItsParentAndKnowsIt) {
  ProbeView* view = Open(false);
  EXPECT_EQ(view->GetParetn(), &canvas());
  EXPECT_EQ(view->transform().parent(), &canvas().transform());
  EXPECT_EQ(ProbeView::Instance(), view);
  ProbeView* second = Open(false);
  EXPECT_EQ(ProbeView::Instance(), second) << "the newest view of a type is its instance";
}

TEST_F(ViewTreeTest, AMissingTemplateIsCachedAsMissingAndMakesNoView) {
  EXPECT_EQ(canvas().AddView<UnbuiltView>(), nullptr);
  EXPECT_TRUE(canvas().subViews.empty());
  // The cache holds the key with an empty entry, which tells a failed lookup from one never made.
  ASSERT_TRUE(PrefabManager::Prefabs.contains("ZTViews/UnbuiltView"));
  EXPECT_FALSE(PrefabManager::Prefabs.at("ZTViews/UnbuiltView"));
  // Registered too late: the loader keeps what it found the first time.
  engine::Resources::RegisterPrefab("ZTViews/UnbuiltView", BuildProbe);
  EXPECT_EQ(PrefabManager::New("UnbuiltView"), nullptr);
}

TEST_F(ViewTreeTest, ToastsAreNeverRecordedSoTheBackKeyPassesThem) {
  ZTToastView::Show("hello");
  ASSERT_NE(ZTToastView::Instance(), nullptr);
  EXPECT_TRUE(canvas().subViews.empty());
  EXPECT_FALSE(ZTCanvas::OnEscapeClicked());
  Frames(1);
  EXPECT_NE(ZTToastView::Instance(), nullptr);
}

// The helpers read the current toast directly, so a test has to show one before using them.
class ToastTest : public ViewFixture {
 protected:
  float Height() { return ZTToastView::Instance()->toast->anchoredPosition().y; }
  float Alpha() { return ZTToastView::Instance()->canvasGroup->alpha(); }
  std::string Text() { return ZTToastView::Instance()->contentText->text(); }
};

TEST_F(ToastTest, AToastDrawsAboveTheRootCanvas) {
  ZTToastView::Show("on top");
  auto* own = ZTToastView::Instance()->gameObject().GetComponent<engine::Canvas>();
  ASSERT_NE(own, nullptr);
  // A canvas of its own puts the toast 100 above the root, in front of the other views.
  EXPECT_EQ(own->effectiveSortingOrder(), ZTCanvas::kSortingOrder + 100);
}

// At 1.9 s the toast is still fully visible and at 2.4 s it is gone. Had the second call restarted
// the timing, it would be only 1.4 s old then and still showing.
TEST_F(ToastTest, ASecondToastOnlyReplacesTheTextAndTheFirstOnesTimingStands) {
  ZTToastView::Show("first");
  const float rest = ZTToastView::Instance()->yPos;
  Seconds(1.0f);
  ZTToastView::Show("second");
  EXPECT_EQ(Text(), "second");
  Seconds(0.9f);
  EXPECT_NEAR(Alpha(), 1.0f, 1e-4f);
  Seconds(0.5f);  // 2.4 s after the first call: gone
  EXPECT_NEAR(Alpha(), 0.0f, 1e-4f);
  EXPECT_NEAR(Height(), rest + ZTToastView::kTravel, 1e-3f);
  EXPECT_FALSE(ZTToastView::Instance()->running);
}

// A finished toast is left one travel above its rest, so each new one must first be put back one
// travel below it and made transparent. With a duration of 1 s it is at rest after 0.5 s and gone
// after 1.5 s.
TEST_F(ToastTest, EveryToastInTurnSlidesUpToItsRestAndLeavesAbove) {
  for (int i = 0; i < 10; ++i) {
    ZTToastView::Show("toast " + std::to_string(i), 1.0f);
    const float rest = ZTToastView::Instance()->yPos;
    EXPECT_NEAR(Height(), rest - ZTToastView::kTravel, 1e-3f) << i;
    EXPECT_NEAR(Alpha(), 0.0f, 1e-4f) << i;
    Seconds(0.5f);
    EXPECT_NEAR(Height(), rest, 1e-3f) << i;
    EXPECT_NEAR(Alpha(), 1.0f, 1e-4f) << i;
    Seconds(1.0f);
    EXPECT_NEAR(Height(), rest + ZTToastView::kTravel, 1e-3f) << i;
    EXPECT_FALSE(ZTToastView::Instance()->running) << i;
  }
}

TEST_F(ViewTreeTest, ARegisteredClickRunsOncePerRegistrationAndOnlyClicksReachTheClickOnlyListener) {
  engine::GameObject* target = app->scene().CreateObject("Target", &canvas().transform());
  engine::RectTransform::Of(*target).SetSizeDelta({200, 200});
  // The image gives the bare object something a press can hit.
  target->AddComponent<engine::Image>();
  int clicks = 0, downs = 0, onlyClicks = 0;
  auto count = [&](engine::GameObject&) { ++clicks; };
  ButtonClickHelper::AddClickEvent(*target, count);
  // The same handler twice on purpose: registrations add up, so one click counts 2, while the
  // single press listener counts 1.
  ButtonClickHelper::AddClickEvent(*target, count);
  EventTriggerListener::Get(*target).onDown.Subscribe([&](engine::GameObject&) { ++downs; });
  Frames(1);
  Click(*target);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(downs, 1);

  engine::GameObject* row = app->scene().CreateObject("Row", &canvas().transform());
  engine::RectTransform::Of(*row).SetSizeDelta({100, 100});
  // At 400 up, the row spans 350 to 450 and stays clear of the target, which reaches from -100 to
  // 100.
  engine::RectTransform::Of(*row).SetAnchoredPosition({0, 400});
  row->AddComponent<engine::Image>();
  engine::GameObject* clicked = nullptr;
  // The handler is given the object that was clicked, so one handler could serve many rows.
  ButtonClickHelper::AddOnlyClickEvent(*row, [&](engine::GameObject& go) {
    clicked = &go;
    ++onlyClicks;
  });
  Frames(1);
  Click(*row);
  EXPECT_EQ(onlyClicks, 1);
  EXPECT_EQ(clicked, row);
}

}  // namespace

namespace {

// A phone with a notch above and a gesture bar below: the safe area leaves 90 pixels at the top and 60 at
// the bottom of 720 x 1280.
class SafeAreaTest : public ztview::ViewFixture {
 protected:
  SafeAreaTest() { engine::SafeArea::SetScreenSafeArea(engine::Rect2D{{0, 60}, {720, 1190}}); }
  // The safe area is a setting shared by the whole process; without this, later tests would be
  // laid out with the notch.
  ~SafeAreaTest() override { engine::SafeArea::SetScreenSafeArea(std::nullopt); }
  // Allows half a pixel of rounding on each side: 59.5 for the 60 below, 1190.5 for the 1190
  // above.
  static bool Inside(engine::GameObject& object) {
    const engine::Rect2D r = engine::RectTransform::Of(object).screenRect();
    return r.min.x >= -0.5f && r.min.y >= 59.5f && r.max.x <= 720.5f && r.max.y <= 1190.5f;
  }
};

TEST_F(SafeAreaTest, TheFloatingButtonAndTheWalletsControlsStayInsideTheSafeArea) {
  ZTBoxView* box = canvas().AddView<ZTBoxView>();
  ASSERT_NE(box, nullptr);
  // Takes no view as an argument, so the box view has to be added first.
  ZTBoxView::ShowSmallRed();
  ZTWithdrawView* wallet = canvas().AddView<ZTWithdrawView>();
  ASSERT_NE(wallet, nullptr);
  wallet->moneyPanel->Show();
  // Positions are measured only after the panel has had time to come to rest.
  Seconds(0.5f);
  EXPECT_TRUE(Inside(*box->smallRedBtn));
  EXPECT_TRUE(Inside(*wallet->moneyPanel->backObj));
  EXPECT_TRUE(Inside(*wallet->moneyPanel->historyBtn));
  // Empty data will do, as only the button's place is checked.
  wallet->withdrawPanel->Show(WithdrawData{});
  Seconds(0.5f);
  EXPECT_TRUE(Inside(*wallet->withdrawPanel->withdrawBtn));
}

}  // namespace
