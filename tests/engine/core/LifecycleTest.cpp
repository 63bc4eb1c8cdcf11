/*
 * Pins down the order of component calls over creation, frames, activation and destruction, and
 * how the scene finds and keeps objects. Small components append their calls to the global
 * g_calls, and the tests compare that list after building objects and running frames. Awake and
 * OnEnable come while an object is built or activated; Start, Update and FixedUpdate come from the
 * app's frames. Most tests clear the list just before the step they examine, so that only its
 * calls are compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace {

// Global because the scene makes the components' calls and the tests need one sequence across all
// objects. It outlives each test, so it must be cleared before use.
std::vector<std::string> g_calls;

// Logs each lifecycle call as its tag and the call's name, so that several recorders can be told
// apart in one list.
class Recorder : public engine::Component {
 public:
  explicit Recorder(std::string tag) : m_tag(std::move(tag)) {}
  void Awake() override { g_calls.push_back(m_tag + ".Awake"); }
  void OnEnable() override { g_calls.push_back(m_tag + ".OnEnable"); }
  void Start() override { g_calls.push_back(m_tag + ".Start"); }
  void Update() override { g_calls.push_back(m_tag + ".Update"); }
  void FixedUpdate() override { g_calls.push_back(m_tag + ".FixedUpdate"); }
  void OnDisable() override { g_calls.push_back(m_tag + ".OnDisable"); }
  void OnDestroy() override { g_calls.push_back(m_tag + ".OnDestroy"); }

 private:
  std::string m_tag;
};

// Reads another object's state in its creation step, as a manager that needs its tables loaded does.
class Reader : public engine::Component {
 public:
  // Only the place of this entry matters: it must follow the calls of the object created earlier.
  void Awake() override { g_calls.push_back("Reader.Awake"); }
};

// Has none of the frame calls: the scene stops offering them after the first frame.
class Silent : public engine::Component {};

// Destroys its own object at once from its first update.
class SelfDestroyer : public engine::Component {
 public:
  void Update() override {
    // Logged first, because the next call destroys this component and no member may be used after
    // it.
    g_calls.push_back("D.Update");
    gameObject().scene().DestroyImmediate(&gameObject());
  }
};

// Makes a new recorded object from its first update.
class Spawner : public engine::Component {
 public:
  void Update() override {
    // The new component's Awake and OnEnable run inside AddComponent, so they are logged ahead of
    // S.Update.
    if (!m_spawned) gameObject().scene().CreateObject("C")->AddComponent<Recorder>("C");
    m_spawned = true;
    g_calls.push_back("S.Update");
  }

 private:
  bool m_spawned = false;
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
  engine::App app{engine::AppConfig{}};
  // Refers to the scene inside app, so app must be declared first.
  engine::Scene& scene = app.scene();
};

TEST_F(LifecycleTest, CallsRunInOrderAcrossFrames) {
  auto* go = scene.CreateObject("A");
  go->AddComponent<Recorder>("A");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
  g_calls.clear();
  app.Frame();  // 1/60 s: no physics step yet
  EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Start", "A.Update"}));
  g_calls.clear();
  app.Frame();  // accumulated 2/60 s > 0.02: one physics step
  // Update comes before FixedUpdate within a frame. The two frames make about 0.033 s, enough for
  // one step of 0.02 s with 0.013 s left over.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Update", "A.FixedUpdate"}));
}

// A frame that took long (a stall, a debugger) owes many fixed steps; running them all would make the
// next frame longer still. The loop runs at most the capped number and drops the rest.
TEST(FrameLoopTest, ALongFrameRunsAtMostTheCappedNumberOfPhysicsSteps) {
  struct Case {
    const char* name;
    float frameTime;
    int cap;  // 0: the default
    int expectedSteps;
  };
  // Steps owed are the frame time divided by 0.02 s, whole steps only: 1/3 s gives 16.7, so 16.
  const Case cases[] = {
      {"a third of a second owes 16 steps, the default cap runs 8", 1.0f / 3.0f, 0, 8},
      {"0.3 s owes 15 steps, a cap of 4 runs 4", 0.3f, 4, 4},
      {"0.04 s owes 2 steps, below the cap", 0.04f, 8, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::AppConfig config;
    config.frameTime = c.frameTime;
    if (c.cap > 0) config.maxFixedStepsPerFrame = c.cap;
    engine::App app(config);
    app.scene().CreateObject("A")->AddComponent<Recorder>("A");
    // Repeated over three frames to show that the count stays the same from frame to frame, such
    // as 2 steps each time for 0.04 s.
    for (int frame = 0; frame < 3; ++frame) {
      g_calls.clear();
      app.Frame();
      EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "A.FixedUpdate"), c.expectedSteps) << "frame " << frame;
    }
  }
}

TEST_F(LifecycleTest, FrameCallsKeepCreationOrderWhileComponentsComeAndGo) {
  scene.CreateObject("A")->AddComponent<Recorder>("A");
  scene.CreateObject("Quiet")->AddComponent<Silent>();
  scene.CreateObject("D")->AddComponent<SelfDestroyer>();
  scene.CreateObject("S")->AddComponent<Spawner>();
  scene.CreateObject("Quiet too")->AddComponent<Silent>();
  scene.CreateObject("B")->AddComponent<Recorder>("B");
  // Drops the Awake and OnEnable entries of the setup.
  g_calls.clear();
  app.Frame();
  // Both starts come before the first update. D destroys itself in the middle of the updates, and
  // S and B after it must still get theirs.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Start", "B.Start", "A.Update", "D.Update", "C.Awake", "C.OnEnable",
                                               "S.Update", "B.Update"}))
      << "a component made during the updates waits for the next frame";
  EXPECT_EQ(scene.Find("D"), nullptr);
  g_calls.clear();
  app.Frame();
  // C starts before anything updates, then takes the last place as the newest component. This is
  // the second frame, so a physics step is due as well.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"C.Start", "A.Update", "S.Update", "B.Update", "C.Update",
                                               "A.FixedUpdate", "B.FixedUpdate", "C.FixedUpdate"}));
}

TEST_F(LifecycleTest, BuildScopeRunsCreationStepsInCreationOrderAfterWiring) {
  {
    // While this scope is open, creation calls are held back; its end releases them, so objects
    // can be wired together before any Awake runs.
    engine::Scene::BuildScope scope(scene);
    scene.CreateObject("First")->AddComponent<Recorder>("First");
    scene.CreateObject("Second")->AddComponent<Reader>();
    EXPECT_TRUE(g_calls.empty());
  }
  // Each object gets its calls together: First is already enabled when Second wakes.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"First.Awake", "First.OnEnable", "Reader.Awake"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivation) {
  auto* go = scene.CreateObject("Sleeper");
  // Deactivated before the component is added, so even Awake has to wait.
  go->SetActive(false);
  go->AddComponent<Recorder>("S");
  EXPECT_TRUE(g_calls.empty());
  app.Frame();
  EXPECT_TRUE(g_calls.empty());
  go->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"S.Awake", "S.OnEnable"}));
  go->SetActive(false);
  EXPECT_EQ(g_calls.back(), "S.OnDisable");
}

// A pooled object waits inactive, or a component disabled, through frames in which nothing starts; once
// brought back it starts in the next frame, whichever way it came back.
TEST_F(LifecycleTest, ComponentBroughtBackAfterQuietFramesStartsNextFrame) {
  enum class Way { ActivateObject, ActivateParent, EnableComponent, AwakeOnActivation };
  for (Way way : {Way::ActivateObject, Way::ActivateParent, Way::EnableComponent, Way::AwakeOnActivation}) {
    g_calls.clear();
    auto* parent = scene.CreateObject("Pool");
    auto* go = scene.CreateObject("Pooled", &parent->transform());
    // Here the object is inactive before the component arrives, so Awake is still owed. In the
    // other ways the component has woken and only Start is owed.
    if (way == Way::AwakeOnActivation) go->SetActive(false);
    Recorder* recorder = go->AddComponent<Recorder>("P");
    if (way == Way::ActivateObject) go->SetActive(false);
    if (way == Way::ActivateParent) parent->SetActive(false);
    if (way == Way::EnableComponent) recorder->SetEnabled(false);
    for (int i = 0; i < 5; ++i) app.Frame();
    // Cleared after the quiet frames, so a Start found below can only come from the return or the
    // frame after it.
    g_calls.clear();
    if (way == Way::ActivateObject || way == Way::AwakeOnActivation) go->SetActive(true);
    if (way == Way::ActivateParent) parent->SetActive(true);
    if (way == Way::EnableComponent) recorder->SetEnabled(true);
    app.Frame();
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "P.Start"), g_calls.end()) << static_cast<int>(way);
    // Takes the pooled child with it, so the next way begins without a leftover recorder.
    scene.DestroyImmediate(parent);
  }
}

TEST_F(LifecycleTest, DeactivatingParentDisablesChildren) {
  auto* parent = scene.CreateObject("P");
  auto* child = scene.CreateObject("C", &parent->transform());
  child->AddComponent<Recorder>("C");
  g_calls.clear();
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  // The child's own flag is untouched; only its state in the hierarchy follows the parent.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(g_calls, (std::vector<std::string>{"C.OnDisable"}));
  app.Frame();
  EXPECT_EQ(g_calls.size(), 1u) << "an inactive child gets no Start or Update";
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndEmptiesHandles) {
  auto* go = scene.CreateObject("Doomed");
  auto* child = scene.CreateObject("Child", &go->transform());
  auto* rec = child->AddComponent<Recorder>("C");
  // Handles turn false once their target is destroyed, while the raw pointers beside them would
  // dangle.
  engine::Ref<engine::GameObject> handle(go);
  engine::Ref<Recorder> compHandle(rec);
  scene.Destroy(go);
  EXPECT_TRUE(handle);
  EXPECT_EQ(scene.Find("Doomed"), go);
  g_calls.clear();
  app.Frame();
  EXPECT_FALSE(handle);
  EXPECT_FALSE(compHandle);
  EXPECT_EQ(scene.Find("Doomed"), nullptr);
  // The doomed child still gets its Start and Update in this frame. Destroying the parent then
  // disables and destroys the child's component.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"C.Start", "C.Update", "C.OnDisable", "C.OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObject) {
  auto* go = scene.CreateObject("Keep");
  auto* rec = go->AddComponent<Recorder>("R");
  // Destroying a component is deferred as well; it is gone after the next frame.
  scene.Destroy(rec);
  app.Frame();
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(scene.Find("Keep"), go);
}

TEST_F(LifecycleTest, FindsByNamePathAndType) {
  auto* canvas = scene.CreateObject("Canvas");
  auto* panel = scene.CreateObject("PlayingUI", &canvas->transform());
  auto* button = scene.CreateObject("BtnRestart", &panel->transform());
  button->AddComponent<Reader>();
  // A name with slashes is followed from the root down, one object for each part.
  EXPECT_EQ(scene.Find("Canvas/PlayingUI/BtnRestart"), button);
  EXPECT_EQ(scene.Find("BtnRestart"), button);
  EXPECT_EQ(scene.Find("Canvas/Missing"), nullptr);
  EXPECT_EQ(scene.FindObjectOfType<Reader>(), button->GetComponent<Reader>());
  EXPECT_EQ(button->Path(), "Canvas/PlayingUI/BtnRestart");
  panel->SetActive(false);
  EXPECT_EQ(scene.Find("BtnRestart"), nullptr) << "by name only active objects are found";
  EXPECT_EQ(scene.Find("Canvas/PlayingUI/BtnRestart"), button) << "a path reaches inactive objects";
  EXPECT_EQ(scene.FindObjectOfType<Reader>(), nullptr);
  // Passing true includes components on inactive objects.
  EXPECT_NE(scene.FindObjectOfType<Reader>(true), nullptr);
}

TEST_F(LifecycleTest, LoadKeepsOnlyPersistentObjects) {
  auto* kept = scene.CreateObject("Net");
  scene.DontDestroyOnLoad(kept);
  engine::Ref<engine::GameObject> gone(scene.CreateObject("Level"));
  // Takes effect before Load returns: without a frame in between, the level object is gone and the
  // new one can be found.
  scene.Load([](engine::Scene& s) { s.CreateObject("Fresh"); });
  EXPECT_EQ(scene.Find("Net"), kept);
  EXPECT_FALSE(gone);
  EXPECT_NE(scene.Find("Fresh"), nullptr);
}

}  // namespace
