/*
 * Exercises PanelManager's bookkeeping of open panels, and the RiseText message, inside a started
 * game. A small test prefab stands for a real panel, so the checks can follow one object through
 * creation, repeated creation and destruction. The manager tracks panels in two ways, by name and
 * by a list for each layer, and the tests check both because they can differ: a repeated creation
 * adds a layer entry but no new object, and a child panel has a name but no layer entry.
 */
#include <gtest/gtest.h>

#include "HudFixture.h"
#include "engine/resources/Resources.h"
#include "ui/PanelManager.h"
#include "ui/RiseText.h"
#include "ui/templates/UiBuild.h"

namespace hudtest {
namespace {

// Empty on purpose: the typed creation calls need a component type to return, and its name is what
// LoadResource gives to the object.
class Sheet : public engine::Component {};

class PanelTest : public HudFixture {
 protected:
  void SetUp() override {
    HudFixture::SetUp();
    // CreatePanel puts \"Prefabs/UI/\" before a panel name, so \"Test/Sheet\" finds this builder,
    // while LoadResource puts only \"Prefabs/\" before its path. The parent may be null, in which
    // case the sheet is built without one.
    engine::Resources::RegisterPrefab("Prefabs/UI/Test/Sheet", [](engine::Scene& scene, engine::Transform* parent) {
      engine::GameObject& sheet = ui::Rect(scene, "Sheet", parent ? &parent->gameObject() : nullptr, {0.5f, 0.5f},
                                           {0, 0}, {400, 300}).gameObject();
      sheet.AddComponent<Sheet>();
      return &sheet;
    });
    StartGame();
  }
  PanelManager& panels() { return *PanelManager::Instance(); }
  // Indexes the manager's canvas list directly; the index is not checked here and must name an
  // existing layer.
  engine::GameObject* layer(int index) { return panels().m_canvasList[static_cast<size_t>(index)].Get(); }
};

TEST_F(PanelTest, CreatingALivePanelAgainBringsTheSameOneBackOnTop) {
  Sheet* first = panels().CreatePanel<Sheet>("Test/Sheet", 1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject().name(), "Test/Sheet") << "a panel is named after its panel name";
  EXPECT_EQ(first->transform().parent(), &layer(1)->transform());
  EXPECT_TRUE(panels().IsOpenPanel("Test/Sheet"));

  first->gameObject().SetActive(false);
  // A later sibling takes the top place, so the index check below passes only if the second
  // creation really moves the panel.
  app->scene().CreateObject("Other", &layer(1)->transform());
  Sheet* again = panels().CreatePanel<Sheet>("Test/Sheet", 1);
  EXPECT_EQ(again, first);
  EXPECT_TRUE(again->gameObject().activeSelf());
  EXPECT_EQ(again->transform().GetSiblingIndex(), layer(1)->transform().childCount() - 1) << "drawn on top";
  EXPECT_EQ(panels().PanelsOnLayer(1), (std::vector<engine::GameObject*>{&first->gameObject(), &first->gameObject()}))
      << "the layer list holds the panel once per creation";
}

TEST_F(PanelTest, DestroyingAPanelForgetsItsNameSoTheNextCreationIsFresh) {
  Sheet* first = panels().CreatePanel<Sheet>("Test/Sheet", 1);
  // A second creation puts a second entry in the layer list, so destroying the panel leaves 2 - 1
  // = 1 entry.
  panels().CreatePanel<Sheet>("Test/Sheet", 1);
  panels().DestroyPanel("Not/Open");
  EXPECT_TRUE(panels().IsOpenPanel("Test/Sheet")) << "an unknown name changes nothing";

  engine::Ref<engine::GameObject> old = &first->gameObject();
  panels().DestroyPanel(&first->gameObject());
  EXPECT_FALSE(panels().IsOpenPanel("Test/Sheet"));
  EXPECT_EQ(panels().PanelsOnLayer(1).size(), 1u) << "one entry of the layer list goes";
  // The name is forgotten at once, while the object is checked for destruction after a frame has
  // run.
  app->Frame();
  EXPECT_FALSE(old) << "the object is destroyed";
  Sheet* fresh = panels().CreatePanel<Sheet>("Test/Sheet", 1);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(&fresh->gameObject(), old.Get());
  EXPECT_TRUE(panels().IsOpenPanel("Test/Sheet"));
}

TEST_F(PanelTest, ChildPanelsAreKeptByNameButInNoLayer) {
  engine::GameObject* parent = app->scene().CreateObject("Holder", &layer(0)->transform());
  Sheet* child = panels().CreatChildPanel<Sheet>("Test/Sheet", *parent);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->transform().parent(), &parent->transform());
  EXPECT_TRUE(panels().IsOpenPanel("Test/Sheet"));
  EXPECT_TRUE(panels().PanelsOnLayer(0).empty());
  // Forgets the name but does not destroy the object, which remains the caller's concern.
  panels().DestroyChildPanel(&child->gameObject());
  EXPECT_FALSE(panels().IsOpenPanel("Test/Sheet"));
  app->Frame();
  EXPECT_TRUE(child->gameObject().activeInHierarchy()) << "the object itself stays";

  Sheet* loaded = panels().LoadResource<Sheet>("UI/Test/Sheet", *parent);
  ASSERT_NE(loaded, nullptr);
  // The expected text is the full type name with its namespaces, so moving or renaming Sheet
  // changes it.
  EXPECT_EQ(loaded->gameObject().name(), "hudtest::(anonymous namespace)::Sheet") << "named after the type";
  EXPECT_FALSE(panels().IsOpenPanel("UI/Test/Sheet"));
}

TEST_F(PanelTest, UnknownLayersAndTemplatesGiveNothing) {
  LogLines log;
  EXPECT_EQ(panels().CreatePanel<Sheet>("Test/Sheet", 7), nullptr);
  // The layer exists here but the prefab does not; the failed creation must not leave its name
  // among the open panels.
  EXPECT_EQ(panels().CreatePanel<Sheet>("Test/Missing", 1), nullptr);
  EXPECT_FALSE(panels().IsOpenPanel("Test/Missing"));
  EXPECT_EQ(log.Count("no canvas for layer 7"), 1);
  EXPECT_EQ(log.Count("Prefabs/UI/Test/Missing"), 1);
}

TEST_F(PanelTest, RiseTextShowsItsMessageRisesAndRemovesItself) {
  engine::GameObject* button = Find("Canvas/MainUI");
  engine::GameObject* rise = engine::Resources::Instantiate("Prefabs/UI/RiseText", &button->transform());
  ASSERT_NE(rise, nullptr);
  rise->GetComponent<RiseText>()->Init("Not Enough Diamond");
  engine::Ref<engine::GameObject> held = rise;
  // Refers into the message object, so it may be read only while `held` is still true.
  auto& rect = engine::RectTransform::Of(*rise);
  const float start = rect.anchoredPosition().y;
  EXPECT_EQ(rise->GetComponent<engine::Text>()->text(), "Not Enough Diamond");
  RunSeconds(0.5f);
  ASSERT_TRUE(held);
  EXPECT_GT(rect.anchoredPosition().y, start);
  // By now 1.5 s have passed, enough for the animation to end and the object to remove itself.
  RunSeconds(1.0f);
  EXPECT_FALSE(held) << "gone at the end of its animation";
}

}  // namespace
}  // namespace hudtest
