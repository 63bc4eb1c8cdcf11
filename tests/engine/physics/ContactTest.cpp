/*
 * Runs a headless physics world frame by frame and checks which enter callbacks two touching
 * objects get, how often and with what data. The fixture builds the objects and attaches a
 * ContactLog to each; a test advances time with Steps and then reads the logs, bodies and
 * positions. Objects get a name because the logged strings are built from the other object's name.
 * Some tests add components that change the scene from inside a callback, and the last ones switch
 * layers and the collision matrix.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"

using engine::Vec3;

namespace {

class ContactTest : public PhysicsFixture {};

TEST_F(ContactTest, CollisionEnterReachesBothObjectsOnceWithTheOthersView) {
  engine::GameObject* board = Board();
  engine::GameObject* cube = Cube("Cube", Vec3(0.0f, 0.4f, 0.0f));
  // The cube's bottom starts at 0.4 - 0.09 = 0.31 above the board's top face at y = 0. At 0.02 s a
  // frame, 150 frames give it 3 s to come to rest.
  Steps(150);  // lands, bounces a little, rests and sleeps
  // Comparing the whole list, not a count, also rules out a second entry from the bounce and calls
  // from any other object.
  EXPECT_EQ(Log(cube).calls, std::vector<std::string>{"Collision:Board"});
  EXPECT_EQ(Log(board).calls, std::vector<std::string>{"Collision:Cube"});
  EXPECT_TRUE(Body(cube).IsSleeping());

  const engine::Collision& seenByCube = Log(cube).last;
  EXPECT_EQ(seenByCube.rigidbody, nullptr) << "the board is static";
  EXPECT_NEAR(seenByCube.normal.y, 1.0f, 0.05f) << "from the board towards the cube";
  // The velocity is the other object's minus one's own: a cube falling at 2 sees 0 - (-2) = +2,
  // and the board sees -2 - 0 = -2.
  EXPECT_GT(seenByCube.relativeVelocity.y, 1.5f) << "the board rushes up at the falling cube";
  EXPECT_NEAR(seenByCube.point.y, 0.0f, 0.03f);

  // The same contact from the other side: normal and relative velocity change sign, and the body
  // and collider are now the cube's.
  const engine::Collision& seenByBoard = Log(board).last;
  EXPECT_EQ(seenByBoard.rigidbody, &Body(cube));
  EXPECT_EQ(seenByBoard.collider, cube->GetComponent<engine::Collider>());
  EXPECT_NEAR(seenByBoard.normal.y, -1.0f, 0.05f);
  EXPECT_LT(seenByBoard.relativeVelocity.y, -1.5f);
}

TEST_F(ContactTest, TouchingAgainAfterParting) {
  Board();
  // With its centre at half an edge, 0.09, the cube starts exactly on the board, so five steps are
  // enough for the first contact.
  engine::GameObject* cube = Cube("Cube", Vec3(0.0f, 0.09f, 0.0f));
  Steps(5);
  ASSERT_EQ(Log(cube).Count("Collision:Board"), 1);
  Body(cube).SetVelocity(Vec3(0.0f, 4.0f, 0.0f));
  // 80 frames are 1.6 s, time for the cube to rise and land again. The count of 2 is the first
  // touch plus one landing.
  Steps(80);
  EXPECT_EQ(Log(cube).Count("Collision:Board"), 2);
}

// The ways a loose cube reaches a groove's trigger in the game.
enum class Approach { Falls, Pushed, GlidesKinematic, TriggerPlacedOverSleepingCube };

class TriggerEnterTest : public PhysicsFixture, public ::testing::WithParamInterface<Approach> {};

TEST_P(TriggerEnterTest, ReportedOnceToBothAndNotAgainWhileTheCubeStays) {
  Board();
  // A groove: a shallow trigger on the board, a little smaller than a cube.
  const Vec3 groove(0.0f, 0.03f, 0.0f);
  // For the sleeping cube the trigger starts 3 units away, so that the cube can settle on the bare
  // board first.
  engine::GameObject* trigger = TriggerBox("Groove", GetParam() == Approach::TriggerPlacedOverSleepingCube
                                                         ? Vec3(3.0f, 0.03f, 0.0f)
                                                         : groove,
                                           Vec3(0.16f, 0.06f, 0.16f));
  engine::GameObject* cube = nullptr;
  switch (GetParam()) {
    case Approach::Falls:
      cube = Cube("Cube", Vec3(0.0f, 0.6f, 0.0f));
      Steps(60);
      break;
    case Approach::Pushed:
      cube = Cube("Cube", Vec3(-0.8f, 0.09f, 0.0f));
      // A few steps let the cube make contact with the board before it is pushed sideways.
      Steps(3);
      Body(cube).SetVelocity(Vec3(3.0f, 0.0f, 0.0f));
      Steps(60);
      break;
    case Approach::GlidesKinematic:
      cube = Cube("Cube", Vec3(-0.5f, 0.3f, 0.0f));
      Body(cube).SetIsKinematic(true);
      // Each frame sets the pose directly, a tenth of the way further: 0.05 in x and -0.021 in y.
      // Dividing by 10.0f keeps the fraction from being cut to zero by integer division.
      for (int i = 1; i <= 10; ++i) {
        cube->transform().SetPosition(glm::mix(Vec3(-0.5f, 0.3f, 0.0f), Vec3(0.0f, 0.09f, 0.0f), i / 10.0f));
        Steps(1);
      }
      Steps(20);
      break;
    case Approach::TriggerPlacedOverSleepingCube:
      cube = Cube("Cube", Vec3(0.0f, 0.09f, 0.0f));
      Steps(60);
      // The case means nothing unless the body is really asleep: here the trigger moves and the
      // cube does not, and the overlap must still be reported.
      ASSERT_TRUE(Body(cube).IsSleeping());
      trigger->transform().SetPosition(groove);
      Steps(2);
      break;
  }
  EXPECT_EQ(Log(trigger).Count("Trigger:Cube"), 1);
  EXPECT_EQ(Log(cube).Count("Trigger:Groove"), 1);
  Steps(120);  // resting inside, then asleep
  EXPECT_EQ(Log(trigger).Count("Trigger:Cube"), 1);
  EXPECT_EQ(Log(cube).Count("Trigger:Groove"), 1);
  EXPECT_EQ(Log(cube).Count("Collision:Groove"), 0) << "a trigger never collides";
}

INSTANTIATE_TEST_SUITE_P(Approaches, TriggerEnterTest,
                         ::testing::Values(Approach::Falls, Approach::Pushed, Approach::GlidesKinematic,
                                           Approach::TriggerPlacedOverSleepingCube),
                         [](const ::testing::TestParamInfo<Approach>& p) -> std::string {
                           switch (p.param) {
                             case Approach::Falls: return "Falls";
                             case Approach::Pushed: return "Pushed";
                             case Approach::GlidesKinematic: return "GlidesKinematic";
                             case Approach::TriggerPlacedOverSleepingCube: return "TriggerPlacedOverSleepingCube";
                           }
                           // Reached only for a value outside the enumerators; without it the
                           // lambda could end without returning a string.
                           return "Unknown";
                         });

TEST_F(ContactTest, TriggerNeedsARealOverlapNotJustNearness) {
  Board();
  // The trigger's side is at x = 0.08 and the cube's near face at 0.172 - 0.09 = 0.082, which
  // leaves the 2 mm gap.
  engine::GameObject* trigger = TriggerBox("Groove", Vec3(0.0f, 0.03f, 0.0f), Vec3(0.16f, 0.06f, 0.16f));
  // Resting 2 mm beside the trigger: the bounding boxes (with their margins) overlap, the volumes do not.
  Cube("Cube", Vec3(0.172f, 0.09f, 0.0f));
  Steps(60);
  EXPECT_EQ(Log(trigger).Count("Trigger:Cube"), 0);
}

TEST_F(ContactTest, StaticTriggerAndStaticColliderNeverMeet) {
  // This unit box reaches into both the board and the post, but none of the three has a Rigidbody,
  // so no event is expected despite the overlaps.
  engine::GameObject* trigger = TriggerBox("Groove", Vec3(0.0f, 0.0f, 0.0f), Vec3(1.0f));
  Board();
  Box("Post", Vec3(0.0f, 0.2f, 0.0f), Vec3(0.18f));
  Steps(10);
  EXPECT_TRUE(Log(trigger).calls.empty());
}

TEST_F(ContactTest, DisabledTriggerIgnoresAndReportsAnewOnceEnabled) {
  Board();
  engine::GameObject* trigger = TriggerBox("Groove", Vec3(0.0f, 0.03f, 0.0f), Vec3(0.16f, 0.06f, 0.16f));
  auto* collider = trigger->GetComponent<engine::BoxCollider>();
  // Switched off before the first step, so the cube can fall into the volume and stay there
  // unreported.
  collider->SetEnabled(false);
  engine::GameObject* cube = Cube("Cube", Vec3(0.0f, 0.5f, 0.0f));
  Steps(80);
  EXPECT_EQ(Log(trigger).Count("Trigger:Cube"), 0);
  EXPECT_EQ(Log(cube).Count("Trigger:Groove"), 0);

  // The cube is already inside and does not enter again by moving, yet enabling the trigger must
  // count as a new entry.
  collider->SetEnabled(true);
  Steps(2);
  EXPECT_EQ(Log(trigger).Count("Trigger:Cube"), 1);
}

// Claims the first cube entering it, the way a groove does: trigger off, cube kinematic on another layer.
class Claimer : public engine::Component {
 public:
  // Shared by both claimers, so it counts claims across the grooves. It outlives a test and has to
  // be reset before use.
  static inline int claims = 0;
  void OnTriggerEnter(engine::Collider& other) override {
    auto* body = other.attachedRigidbody();
    // This check lets just one groove win: the first claim makes the cube kinematic, so a second
    // callback in the same step returns here. Colliders without a body are passed over too.
    if (!body || body->isKinematic()) return;
    ++claims;
    GetSelfCollider().SetEnabled(false);
    body->SetVelocity(Vec3(0.0f));
    body->SetIsKinematic(true);
    other.gameObject().SetLayer(engine::Layers::Register("InGroove"));
  }
  engine::Collider& GetSelfCollider() { return *gameObject().GetComponent<engine::Collider>(); }
};

TEST_F(ContactTest, CallbacksMayChangeBodiesWhileEventsAreDelivered) {
  Claimer::claims = 0;
  Board();
  // Two grooves side by side: the falling cube overlaps both in the same step.
  engine::GameObject* left = TriggerBox("Left", Vec3(-0.09f, 0.03f, 0.0f), Vec3(0.16f, 0.06f, 0.16f));
  // Left spans x from -0.17 to -0.01 and right from 0.01 to 0.17. The cube spans -0.09 to 0.09, so
  // it reaches 0.08 into each.
  engine::GameObject* right = TriggerBox("Right", Vec3(0.09f, 0.03f, 0.0f), Vec3(0.16f, 0.06f, 0.16f));
  left->AddComponent<Claimer>();
  right->AddComponent<Claimer>();
  engine::GameObject* cube = Cube("Cube", Vec3(0.0f, 0.4f, 0.0f));
  Steps(40);
  EXPECT_EQ(Claimer::claims, 1);
  EXPECT_TRUE(Body(cube).isKinematic());
  EXPECT_EQ(cube->layer(), engine::Layers::NameToLayer("InGroove"));
  // The two flags add up as 0 or 1. A sum of 1 means that the winner alone switched itself off,
  // whichever side that was.
  const int enabledTriggers = left->GetComponent<engine::Collider>()->enabled() + right->GetComponent<engine::Collider>()->enabled();
  EXPECT_EQ(enabledTriggers, 1);
  // Kept as a copy, then compared without tolerance: a kinematic cube must not drift at all, even
  // though it hangs in the air.
  const Vec3 held = cube->transform().position();
  Steps(20);
  EXPECT_EQ(cube->transform().position(), held);
}

// Takes its own object out of the scene when it is hit.
class Vanisher : public engine::Component {
 public:
  void OnCollisionEnter(const engine::Collision&) override { gameObject().SetActive(false); }
};

TEST_F(ContactTest, ObjectDeactivatedByItsOwnCallbackGetsNoFurtherCalls) {
  engine::GameObject* board = Board();
  // Box has already attached the log, and Vanisher comes after it. The board's log is expected to
  // hold the hit although the object goes inactive during that same delivery.
  board->AddComponent<Vanisher>();
  engine::GameObject* cube = Cube("Cube", Vec3(0.0f, 0.2f, 0.0f));
  Steps(10);
  EXPECT_FALSE(board->activeSelf());
  EXPECT_EQ(Log(board).Count("Collision:Cube"), 1);
  EXPECT_EQ(Log(cube).Count("Collision:Board"), 0) << "the board left before the cube heard of it";
  Steps(20);
  EXPECT_LT(cube->transform().position().y, 0.0f) << "nothing holds the cube any more";
}

// Named layers and the collision matrix, set up the way the game scene does it.
struct LayerCase {
  const char* name;
  const char* cubeLayer;
  const char* boardLayer;
  bool ignored;      // whether the two layers ignore each other
  // Also decides the trigger count: 1 when the cube rests, 0 when it falls through.
  bool cubeRests;    // on the board, else it falls through
};

class LayerMatrixTest : public PhysicsFixture, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerMatrixTest, AppliesToCollisionsAndTriggers) {
  const LayerCase& c = GetParam();
  const int cubeLayer = engine::Layers::Register(c.cubeLayer);
  const int boardLayer = engine::Layers::Register(c.boardLayer);
  if (c.ignored) engine::Physics::IgnoreLayerCollision(cubeLayer, boardLayer);
  engine::GameObject* board = Board();
  board->SetLayer(boardLayer);
  engine::GameObject* trigger = TriggerBox("Groove", Vec3(0.0f, 0.03f, 0.0f), Vec3(0.16f, 0.06f, 0.16f));
  // The groove shares the board's layer, so one matrix entry decides both the collision and the
  // trigger event.
  trigger->SetLayer(boardLayer);
  engine::GameObject* cube = Cube("Cube", Vec3(0.0f, 0.3f, 0.0f));
  cube->SetLayer(cubeLayer);
  Steps(60);
  // A resting centre is half an edge above the board, 0.09. An ignored cube has 1.2 s to fall well
  // past -0.5, and it crosses the groove's volume without an event.
  if (c.cubeRests) EXPECT_NEAR(cube->transform().position().y, 0.09f, 0.01f);
  else EXPECT_LT(cube->transform().position().y, -0.5f);
  EXPECT_EQ(Log(trigger).Count("Trigger:Cube"), c.cubeRests ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, LayerMatrixTest,
                         ::testing::Values(LayerCase{"SameLayer", "Default", "Default", false, true},
                                           LayerCase{"OtherLayers", "OutGroove", "Board", false, true},
                                           LayerCase{"Ignored", "InGroove", "Board", true, false},
                                           LayerCase{"IgnoredWithItself", "Ghost", "Ghost", true, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ContactTest, LayerChangeAndMatrixChangeTakeEffectAtTheNextStep) {
  const int ghost = engine::Layers::Register("Ghost");
  engine::Physics::IgnoreLayerCollision(ghost, 0);
  // Asked with the layers swapped, since ignoring has to hold in both directions.
  EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(0, ghost));
  Box("Shelf", Vec3(0.0f, 0.5f, 0.0f), Vec3(1.0f, 0.05f, 1.0f));
  engine::GameObject* cube = Cube("Cube", Vec3(0.0f, 0.615f, 0.0f));
  Steps(60);
  // The shelf's top is at 0.525, so the cube rests at 0.525 + 0.09 = 0.615. The matrix entry is
  // already set but must not matter while the cube is not on the ghost layer.
  ASSERT_NEAR(cube->transform().position().y, 0.615f, 0.005f);

  cube->SetLayer(ghost);
  Steps(15);
  EXPECT_LT(cube->transform().position().y, 0.45f) << "a ghost falls through the shelf";

  Board();
  // Passing false clears the entry. The board was just added below the falling cube, which must
  // now be caught by it.
  engine::Physics::IgnoreLayerCollision(ghost, 0, false);
  Steps(60);
  EXPECT_NEAR(cube->transform().position().y, 0.09f, 0.01f) << "and lands on the board once they collide again";
}

}  // namespace
