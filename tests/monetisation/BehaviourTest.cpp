/*
 * Checks the facade's scene component: when it starts, when it refuses to, and how it sets the
 * render size on large displays. The component is placed as a scene build would place it, and its
 * creation step checks its position and any earlier instance before it starts the analytics
 * service. The initialized flag follows only at the first update, so the tests run a frame
 * wherever that flag matters. The scale tests call the size step directly on a component outside a
 * scene, and the last test reaches it through a pause and resume of the app.
 */
#include <gtest/gtest.h>

#include "FacadeFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/ProductAnalytics.h"
#include "engine/platform/ProductAnalyticsObject.h"
#include "engine/render/Screen.h"
#include "engine/resources/Resources.h"
#include "monetisation/ZentilBehaviour.h"

namespace {

using engine::ProductAnalytics;
using engine::ProductAnalyticsObject;
using engine::Resolution;
using engine::Screen;
using ZentilInternal::ZentilBehaviour;

class BehaviourTest : public facadetest::FacadeFixture {
 protected:
  // Registers the template and the keys but does not start the service, because starting it is
  // what the facade is tested for.
  void SetUp() override {
    FacadeFixture::SetUp();
    ProductAnalytics::RegisterTemplate();
    ZentilBehaviour::AddOrUpdatePlatform(engine::RuntimePlatform::LinuxPlayer, "game-key", "secret");
  }
  engine::Scene& scene() { return app->scene(); }
  // As a scene build places it: its fields are set before its creation step runs.
  ZentilBehaviour* AddFacade(engine::Transform* parent = nullptr, const char* name = "ZentilSauce") {
    // The scope closes when the function returns, after the template path is set. The creation
    // step has then run, so callers can check started() at once.
    engine::Scene::BuildScope build(scene());
    auto* facade = scene().CreateObject(name, parent)->AddComponent<ZentilBehaviour>();
    facade->_analyticsPrefab = ProductAnalytics::TEMPLATE_PATH;
    return facade;
  }
  int AnalyticsObjects() { return static_cast<int>(scene().FindObjectsOfType<ProductAnalyticsObject>(true).size()); }
};

TEST_F(BehaviourTest, AtTheRootItStartsTheAnalyticsServiceQuietlyAndStaysAcrossLoads) {
  ZentilBehaviour* facade = AddFacade();
  EXPECT_TRUE(facade->started());
  EXPECT_EQ(ZentilBehaviour::instance(), facade);
  EXPECT_EQ(LinesWith("Zentil/ZentilSauceBehaviour: Initializing ZentilSauce v1.0.0 on ZentilSauce"), 1);
  ASSERT_EQ(AnalyticsObjects(), 1);
  EXPECT_TRUE(scene().FindObjectOfType<ProductAnalyticsObject>()->gameObject().activeInHierarchy());
  EXPECT_TRUE(ProductAnalytics::IsInitialized());
  EXPECT_FALSE(ProductAnalytics::settings().infoLogBuild);
  EXPECT_FALSE(ProductAnalytics::settings().infoLogEditor);
  EXPECT_FALSE(ZentilBehaviour::isInitialized()) << "set at the first update";
  app->Frame();
  EXPECT_TRUE(ZentilBehaviour::isInitialized());
  // Loads a scene that adds nothing, so whatever is found afterwards has survived the load.
  scene().Load([](engine::Scene&) {});
  EXPECT_EQ(ZentilBehaviour::instance(), facade) << "kept across scene loads";
  EXPECT_EQ(AnalyticsObjects(), 1);
}

TEST_F(BehaviourTest, BelowTheRootItFailsAndStartsNothing) {
  engine::GameObject* parent = scene().CreateObject("Managers");
  ZentilBehaviour* facade = AddFacade(&parent->transform());
  EXPECT_FALSE(facade->started());
  EXPECT_EQ(LinesWith("ZentilBehaviour prefab HAS to be at the ROOT level!"), 1);
  EXPECT_EQ(AnalyticsObjects(), 0);
  EXPECT_FALSE(ProductAnalytics::IsInitialized());
  app->Frame();
  EXPECT_FALSE(ZentilBehaviour::isInitialized());
  // The refused component must not block the place: a later one at the root still starts.
  ZentilBehaviour* placed = AddFacade();
  EXPECT_TRUE(placed->started()) << "a well-placed one may still start the facade";
}

TEST_F(BehaviourTest, ASecondInstanceAfterTheFirstUpdateIsWarnedAndDestroyed) {
  ZentilBehaviour* first = AddFacade();
  // Sets the initialized flag, which is what makes the next instance count as a duplicate.
  app->Frame();
  ZentilBehaviour* second = AddFacade(nullptr, "ZentilSauce (1)");
  EXPECT_FALSE(second->started());
  EXPECT_EQ(LinesWith("ZentilSauce is already initialized! Please avoid creating multiple instance of ZentilSauce. "
                      "This object will be destroyed..."),
            1);
  // The refused object is gone after this frame, so `second` must not be used below this line.
  app->Frame();
  EXPECT_EQ(scene().Find("ZentilSauce (1)"), nullptr);
  EXPECT_EQ(ZentilBehaviour::instance(), first);
  EXPECT_TRUE(ZentilBehaviour::isInitialized());
  EXPECT_EQ(AnalyticsObjects(), 1);
}

// With no frame between the two, the initialized flag is still false and the duplicate check lets
// the second through. It then stops at the analytics object that the first one made, and reports
// it as placed by hand.
TEST_F(BehaviourTest, ASecondInstanceBeforeTheFirstUpdateIsNotRefusedButFindsTheAnalyticsObjectTaken) {
  AddFacade();
  ZentilBehaviour* second = AddFacade(nullptr, "ZentilSauce (1)");
  EXPECT_EQ(LinesWith("already initialized"), 0);
  EXPECT_FALSE(second->started());
  EXPECT_EQ(LinesWith("added to the scene by hand"), 1);
  EXPECT_EQ(AnalyticsObjects(), 1);
}

TEST_F(BehaviourTest, AnAnalyticsObjectPlacedByHandOrAMissingTemplateStopsTheStart) {
  engine::Resources::Instantiate(ProductAnalytics::TEMPLATE_PATH);
  EXPECT_FALSE(AddFacade()->started());
  EXPECT_EQ(LinesWith("added to the scene by hand"), 1);
  // A new app drops the object placed above. The log lines are kept, but the two halves look for
  // different texts.
  StartApp();
  // Added without the helper, so the template path is never set.
  ZentilBehaviour* facade = scene().CreateObject("ZentilSauce")->AddComponent<ZentilBehaviour>();
  EXPECT_FALSE(facade->started());
  EXPECT_EQ(LinesWith("does not make a product analytics object"), 1);
}

TEST_F(BehaviourTest, TheFacadeStartsAfreshInTheNextRun) {
  AddFacade();
  app->Frame();
  StartApp();
  EXPECT_FALSE(ZentilBehaviour::isInitialized());
  EXPECT_EQ(ZentilBehaviour::instance(), nullptr);
  EXPECT_TRUE(AddFacade()->started());
}

// The resolutions a run of SetDesignContentScale calls sets on a display, in order.
std::vector<Resolution> Scales(ZentilBehaviour& facade, Resolution display, int calls) {
  std::vector<Resolution> set;
  for (int i = 0; i < calls; ++i) {
    // Clears the request of the previous call, so a call that sets nothing adds nothing to the
    // list. The facade stays the same over the calls, which lets the width alternate.
    Screen::Reset();
    Screen::SetHeadlessDisplay(display);
    facade.SetDesignContentScale();
    if (auto requested = Screen::requestedResolution()) set.push_back(*requested);
  }
  return set;
}

// The design is 720 x 1280, and the scaled size keeps the display's shape. At 1200 x 1920 the
// height becomes 1280 and the width 1280 * 1200 / 1920 = 800; at 1080 x 2340, narrower than 9:16,
// the width becomes 720 and the height 720 * 2340 / 1080 = 1560. The first call flips the lowest
// bit, 800 to 801, and the next flips it back.
TEST_F(BehaviourTest, ScreensLargerThanTheDesignRenderAtTheDesignSizeWithTheWidthsLowestBitFlipping) {
  struct Case {
    Resolution display;
    std::vector<Resolution> set;
  } cases[] = {
      {{720, 1280}, {}},
      {{1080, 1920}, {{721, 1280}, {720, 1280}, {721, 1280}}},
      {{1200, 1920}, {{801, 1280}, {800, 1280}, {801, 1280}}},
      {{1080, 2340}, {{721, 1560}, {720, 1560}, {721, 1560}}},
      {{1440, 2560}, {{721, 1280}, {720, 1280}, {721, 1280}}},
      {{600, 800}, {}},  // wider than 9:16 and smaller: 960 x 1280 would be larger than the display
  };
  for (const Case& c : cases) {
    // A new facade for each display starts the alternation afresh; after three calls a shared one
    // would begin the next display at the even width.
    ZentilBehaviour facade;
    const auto set = Scales(facade, c.display, 3);
    // Has to stop the test on a mismatch, since the loop below indexes both lists by the size of
    // one.
    ASSERT_EQ(set.size(), c.set.size()) << c.display.width << "x" << c.display.height;
    for (size_t i = 0; i < set.size(); ++i)
      EXPECT_EQ(set[i], c.set[i]) << c.display.width << "x" << c.display.height << " call " << i << ": " << set[i].width
                                  << "x" << set[i].height;
  }
}

TEST_F(BehaviourTest, AResumeAppliesTheDesignScaleAndPausesReachTheAdService) {
  StartAds();
  engine::AdMediationSettings settings = engine::AdMediation::settings();
  // A load now takes one second. The five seconds advanced during the pause would be more than
  // enough, so an ad that is still not ready shows that the service stood still.
  settings.loadDelay = 1.0f;
  engine::AdMediation::SetSettings(settings);
  Screen::SetHeadlessDisplay(Resolution{1080, 1920});
  AddFacade();
  app->Frame();
  app->SetPaused(true);
  EXPECT_FALSE(Screen::requestedResolution()) << "a pause changes nothing on screen";
  engine::AdMediation::LoadInterstitial();
  AdvanceAds(5.0f);
  EXPECT_FALSE(engine::AdMediation::IsInterstitialReady()) << "the ad service is paused too";
  app->SetPaused(false);
  ASSERT_TRUE(Screen::requestedResolution());
  EXPECT_EQ(*Screen::requestedResolution(), (Resolution{721, 1280}));
  // One second after the resume completes the load requested during the pause.
  AdvanceAds(1.0f);
  EXPECT_TRUE(engine::AdMediation::IsInterstitialReady());
}

}  // namespace
