/*
 * Runs rigid bodies and colliders through a physics world step by step and checks where they come
 * to rest, when they sleep and how changes to objects reach them. Most tests build a small scene
 * with the fixture's helpers, step it a fixed number of times and compare transforms, which awake
 * dynamic bodies write back. A step is 0.02 s, so a velocity of 2 moves a free body 0.04 per step.
 * The parameterized fixtures repeat one scene over sleep states, changes to inactive objects,
 * collider kinds and collision modes. The tests that own their app cover the order of building and
 * teardown, and repeatable results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"

using engine::CollisionDetectionMode;
using engine::Vec3;

namespace {

class BodyTest : public PhysicsFixture {};

TEST_F(BodyTest, CubeFallsOntoTheBoardSettlesAtItsScaledSizeAndSleeps) {
  Board();
  engine::GameObject* cube = Cube("Cube", Vec3(0.0f, 0.5f, 0.0f));
  Steps(20);
  EXPECT_LT(cube->transform().position().y, 0.5f) << "an awake body writes its pose back every step";
  Steps(230);
  // The unit box on a cube of scale 0.18 is a 0.18 box: its centre rests 0.09 above the board.
  EXPECT_NEAR(cube->transform().position().y, 0.09f, 0.004f);
  EXPECT_NEAR(Body(cube).position().y, 0.09f, 0.004f);
  EXPECT_TRUE(Body(cube).IsSleeping()) << "a resting small cube must fall asleep, not jitter";
  // The board is static and does not count as awake, so zero means that the cube sleeps.
  EXPECT_EQ(world.awakeBodyCount(), 0);
}

TEST_F(BodyTest, SleepingCubeWakesWhenAMovingBodyTouchesIt) {
  Board();
  // Placed exactly at its resting height, half of 0.18, so it touches the board without falling
  // first.
  engine::GameObject* resting = Cube("Resting", Vec3(0.0f, 0.09f, 0.0f));
  Body(resting).Sleep();
  Steps(10);
  // Touching the still board must not wake it; only a moving body may.
  ASSERT_TRUE(Body(resting).IsSleeping());
  EXPECT_NEAR(resting->transform().position().x, 0.0f, 1e-5f);

  // Its front face starts at -0.51 and the resting cube's near face is at -0.09. At 3 per second,
  // 0.06 a step, the gap of 0.42 takes about seven steps, more with friction, which leaves most of
  // the 25 for the push.
  engine::GameObject* pusher = Cube("Pusher", Vec3(-0.6f, 0.09f, 0.0f));
  Body(pusher).SetVelocity(Vec3(3.0f, 0.0f, 0.0f));
  Steps(25);
  EXPECT_FALSE(Body(resting).IsSleeping());
  EXPECT_GT(resting->transform().position().x, 0.02f) << "the touched cube is pushed along";
}

TEST_F(BodyTest, WakeUpReleasesACubeFrozenInTheAir) {
  Board();
  engine::GameObject* cube = Cube("Cube", Vec3(0.0f, 1.0f, 0.0f));
  Body(cube).Sleep();
  Steps(20);
  // Asleep, the cube hangs without support: gravity must not act on it until something wakes it.
  EXPECT_FLOAT_EQ(cube->transform().position().y, 1.0f);
  Body(cube).WakeUp();
  Steps(20);
  EXPECT_LT(cube->transform().position().y, 0.9f);
}

TEST_F(BodyTest, SleepRequestedBeforeTheBodyExistsIsKept) {
  engine::GameObject* cube = Cube("Cube", Vec3(0.0f, 1.0f, 0.0f));
  cube->SetActive(false);
  // The object is inactive, so it has no body in the world. The component has to remember the
  // request and apply it when the body is made again.
  Body(cube).Sleep();
  cube->SetActive(true);
  Steps(10);
  EXPECT_TRUE(Body(cube).IsSleeping());
  EXPECT_FLOAT_EQ(cube->transform().position().y, 1.0f);
}

TEST_F(BodyTest, HeapOfCubesComesToRestAndSleeps) {
  Board();
  // A loose block of 150 turned cubes, 6 layers high, collapses into a heap the way a knocked tower does.
  for (int i = 0; i < 150; ++i) {
    // Five by five cubes a layer: cube 37 is in column 2, layer 1, row 2, and so starts at (0.6,
    // 0.6, 0.6). The spacing of 0.3 leaves gaps between cubes of edge 0.18.
    const Vec3 cell(static_cast<float>(i % 5), static_cast<float>(i / 25), static_cast<float>((i / 5) % 5));
    engine::GameObject* cube = Cube("Cube", Vec3(0.0f, 0.3f, 0.0f) + cell * 0.3f);
    // Each cube is turned differently, so they land on edges and corners and the heap has to sort
    // itself out.
    cube->transform().SetRotation(engine::Euler(Vec3(17.0f * i, 29.0f * i, 11.0f * i)));
    Body(cube).SetCollisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
  }
  Steps(50);
  // Makes sure that the heap was really in motion, so that the zero below means it settled and not
  // that nothing ever moved.
  EXPECT_GT(world.awakeBodyCount(), 100);
  Steps(450);
  EXPECT_EQ(world.awakeBodyCount(), 0) << "every cube of a settled heap sleeps";
  // A cube lying flat has its centre at 0.09 and a tilted one higher, so 0.05 leaves room only for
  // slight overlap.
  for (engine::Rigidbody* body : scene.FindObjectsOfType<engine::Rigidbody>())
    EXPECT_GT(body->position().y, 0.05f) << "nothing sank into the board";
}

// A cube resting asleep, put to sleep by the game or fallen asleep by itself.
enum class Rest { Slept, SettledByItself };

// Takes the parameter through WithParamInterface because PhysicsFixture is already a test class;
// TestWithParam would bring in a second one.
class RestingCubeTest : public PhysicsFixture, public ::testing::WithParamInterface<Rest> {
 protected:
  // A cube on a second cube on the board, both asleep.
  void SetUp() override {
    Board();
    bottom = Cube("Bottom", Vec3(0.0f, 0.09f, 0.0f));
    // One cube edge above the bottom cube: 0.09 + 0.18.
    top = Cube("Top", Vec3(0.0f, 0.27f, 0.0f));
    // For SettledByItself nothing is called here, and the steps below must be enough for both
    // cubes to fall asleep.
    if (GetParam() == Rest::Slept) {
      Body(bottom).Sleep();
      Body(top).Sleep();
    }
    Steps(60);
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on two
    // sleeping cubes.
    ASSERT_TRUE(Body(bottom).IsSleeping());
    ASSERT_TRUE(Body(top).IsSleeping());
  }
  engine::GameObject* bottom = nullptr;
  engine::GameObject* top = nullptr;
};

TEST_P(RestingCubeTest, WakesWhenAMovingCubeHitsIt) {
  engine::GameObject* pusher = Cube("Pusher", Vec3(-0.6f, 0.09f, 0.0f));
  Body(pusher).SetVelocity(Vec3(3.0f, 0.0f, 0.0f));
  Steps(25);
  EXPECT_GT(bottom->transform().position().x, 0.02f) << "the hit cube was pushed, not a wall";
}

TEST_P(RestingCubeTest, FallsWhenWhatItRestsOnLeaves) {
  // Nothing moves into the top cube here: the loss of its support alone has to wake it.
  bottom->SetActive(false);
  Steps(20);
  // It starts at 0.27 and would rest at 0.09 on the board, so anything below 0.12 means that it
  // has landed or nearly so.
  EXPECT_LT(top->transform().position().y, 0.12f) << "the top cube dropped to the board";
}

TEST_P(RestingCubeTest, FallsWhenWhatItRestsOnIsTakenAwayKinematic) {
  // The way a groove claims a cube: kinematic, then moved off by its transform.
  Body(bottom).SetIsKinematic(true);
  for (int i = 1; i <= 5; ++i) {
    // Moved sideways by its transform and not by a velocity, so the top cube must notice that its
    // support has gone, although the body still exists.
    bottom->transform().SetPosition(Vec3(0.1f * i, 0.09f, 0.6f));
    Steps(1);
  }
  Steps(20);
  EXPECT_LT(top->transform().position().y, 0.12f);
}

TEST_P(RestingCubeTest, WakesForVelocityAndForce) {
  // The cubes are pushed in opposite directions, so neither can pass the check by being dragged
  // along by the other.
  Body(top).SetVelocity(Vec3(0.0f, 0.0f, 1.0f));
  Body(bottom).AddForce(Vec3(0.0f, 0.0f, -5.0f), engine::ForceMode::Impulse);
  Steps(10);
  EXPECT_GT(top->transform().position().z, 0.05f);
  EXPECT_LT(bottom->transform().position().z, -0.05f);
}

INSTANTIATE_TEST_SUITE_P(Rests, RestingCubeTest, ::testing::Values(Rest::Slept, Rest::SettledByItself),
                         [](const ::testing::TestParamInfo<Rest>& p) {
                           return p.param == Rest::Slept ? "Slept" : "SettledByItself";
                         });

TEST_F(BodyTest, KinematicSwitchTakesEffectAtOnceBothWays) {
  engine::GameObject* cube = Cube("Cube", Vec3(0.0f, 2.0f, 0.0f));
  engine::Rigidbody& body = Body(cube);
  body.SetIsKinematic(true);
  Steps(10);
  EXPECT_FLOAT_EQ(cube->transform().position().y, 2.0f) << "kinematic: gravity does not move it";

  body.SetIsKinematic(false);
  // A single step: the switch must not wait for a later one.
  Steps(1);
  EXPECT_LT(cube->transform().position().y, 2.0f) << "dynamic again from the very next step";
  Steps(9);
  // The height at the moment of the catch, which the ten kinematic steps below must not change.
  const float falling = cube->transform().position().y;
  EXPECT_LT(body.velocity().y, -1.0f);

  body.SetIsKinematic(true);
  // Read before any step: the switch itself clears the velocity of the fall.
  EXPECT_EQ(body.velocity(), Vec3(0.0f));
  Steps(10);
  EXPECT_FLOAT_EQ(cube->transform().position().y, falling) << "caught mid-fall, it stays where it was";
}

TEST_F(BodyTest, KinematicFromSleepToDynamicFallsOnTheNextStep) {
  // The game freezes a tower kinematic, then lets go of it; a body left asleep here would hang in the air.
  engine::GameObject* cube = Cube("Cube", Vec3(0.0f, 2.0f, 0.0f));
  engine::Rigidbody& body = Body(cube);
  body.Sleep();
  // Sleep first, then kinematic: the sleep asked for earlier must not survive the return to
  // dynamic.
  body.SetIsKinematic(true);
  Steps(5);
  body.SetIsKinematic(false);
  Steps(3);
  EXPECT_FALSE(body.IsSleeping());
  EXPECT_LT(cube->transform().position().y, 1.99f);
}

TEST_F(BodyTest, KinematicBodyFollowsItsTransformAndPushesWithMovePosition) {
  Board();
  engine::GameObject* cube = Cube("Cube", Vec3(0.3f, 0.09f, 0.0f));
  engine::GameObject* paddle = Box("Paddle", Vec3(-0.3f, 0.15f, 0.0f), Vec3(0.1f, 0.3f, 0.6f));
  engine::Rigidbody& paddleBody = *paddle->AddComponent<engine::Rigidbody>();
  paddleBody.SetIsKinematic(true);
  Steps(5);
  // Kinematic, so neither gravity nor its place above the board moves it.
  EXPECT_FLOAT_EQ(paddle->transform().position().x, -0.3f);

  for (int i = 0; i < 25; ++i) {
    // Each step's target is the present position plus 0.04, so 25 steps carry the paddle 1.0, from
    // -0.3 to 0.7. Moving by MovePosition lets it push what it meets on the way.
    paddleBody.MovePosition(paddleBody.position() + Vec3(0.04f, 0.0f, 0.0f));
    Steps(1);
  }
  EXPECT_NEAR(paddle->transform().position().x, 0.7f, 1e-4f);
  // The paddle's front face ends at 0.75, so a cube that was pushed has its centre beyond that,
  // while one passed through would be left behind.
  EXPECT_GT(cube->transform().position().x, 0.7f) << "the paddle pushed the cube ahead of it";
}

TEST_F(BodyTest, MoveRotationTurnsTheBodyAtOnce) {
  engine::GameObject* collector = Cube("Collector", Vec3(0.0f, 1.0f, 0.0f));
  engine::Rigidbody& body = Body(collector);
  body.SetUseGravity(false);
  body.SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
  const engine::Quat heading = engine::AngleAxis(90.0f, Vec3(0, 1, 0));
  body.MoveRotation(heading);
  // The absolute value is needed because a quaternion and its negative are the same turn. A result
  // of 1 means equal headings, here before any step has run.
  EXPECT_NEAR(std::abs(glm::dot(body.rotation(), heading)), 1.0f, 1e-5f);
  EXPECT_NEAR(std::abs(glm::dot(collector->transform().rotation(), heading)), 1.0f, 1e-5f);
  body.SetVelocity(Vec3(0.0f, 0.0f, 2.0f));
  Steps(10);
  EXPECT_NEAR(std::abs(glm::dot(collector->transform().rotation(), heading)), 1.0f, 1e-4f);
  // Velocity is in world axes: although turned by 90 degrees, the body moves along z, 2 * 0.02 *
  // 10 steps = 0.4.
  EXPECT_NEAR(collector->transform().position().z, 0.4f, 0.01f);
  EXPECT_NEAR(collector->transform().position().y, 1.0f, 1e-4f) << "no gravity";
}

TEST_F(BodyTest, DeactivatingAnObjectTakesItsBodyOutAtOnce) {
  Board();
  engine::GameObject* shelf = Box("Shelf", Vec3(0.0f, 0.5f, 0.0f), Vec3(1.0f, 0.05f, 1.0f));
  // The shelf's top is at 0.5 + 0.025, and half a cube more gives 0.615.
  engine::GameObject* cube = Cube("Cube", Vec3(0.0f, 0.615f, 0.0f));
  Steps(60);
  ASSERT_NEAR(cube->transform().position().y, 0.615f, 0.005f);
  const int bodies = world.bodyCount();

  shelf->SetActive(false);
  // Counted without a step in between: the body leaves the world within SetActive() itself.
  EXPECT_EQ(world.bodyCount(), bodies - 1);
  const engine::Ray down{Vec3(0.0f, 2.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f)};
  auto hit = engine::Physics::Raycast(down, 10.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->collider->gameObject(), cube) << "the shelf is gone before any step";

  Body(cube).WakeUp();
  Steps(40);
  EXPECT_NEAR(cube->transform().position().y, 0.09f, 0.01f) << "the cube fell to the board";

  shelf->SetActive(true);
  EXPECT_EQ(world.bodyCount(), bodies);
  hit = engine::Physics::Raycast(down, 10.0f);
  ASSERT_TRUE(hit);
  // The cube now lies on the board below the shelf, so the ray from above must meet the shelf
  // first.
  EXPECT_EQ(&hit->collider->gameObject(), shelf);
}

TEST_F(BodyTest, DisablingTheColliderAloneAlsoTakesTheBodyOut) {
  engine::GameObject* cube = Cube("Cube", Vec3(0.0f, 1.0f, 0.0f));
  const int bodies = world.bodyCount();
  // The object and its Rigidbody stay active: without an enabled collider there is no body in the
  // world.
  cube->GetComponent<engine::BoxCollider>()->SetEnabled(false);
  EXPECT_EQ(world.bodyCount(), bodies - 1);
  cube->GetComponent<engine::BoxCollider>()->SetEnabled(true);
  EXPECT_EQ(world.bodyCount(), bodies);
}

// A pooled object goes inactive, is changed, and comes back: its body must be what the components now say,
// not what it was when it left.
struct ComebackCase {
  const char* name;
  std::function<void(engine::GameObject*)> changeWhileInactive;
  float lowest, highest;  // where the cube's origin may be 60 steps after it came back
};

// One scene for all cases: the cube rests on the board, goes inactive, is moved to 1.0 above
// another spot, changed, and brought back over a shelf.
class ComebackTest : public PhysicsFixture, public ::testing::WithParamInterface<ComebackCase> {};

TEST_P(ComebackTest, AReactivatedBodyFollowsItsComponentsNow) {
  Board();
  engine::GameObject* shelf = Box("Shelf", Vec3(2.0f, 0.5f, 0.0f), Vec3(1.0f, 0.05f, 1.0f));
  engine::GameObject* cube = Cube("Cube", Vec3(0.0f, 0.09f, 0.0f));
  Steps(40);
  cube->SetActive(false);
  shelf->SetActive(false);
  // Moved while it has no body, so the new one must be made from the transform and not from a
  // remembered pose.
  cube->transform().SetPosition(Vec3(2.0f, 1.0f, 0.0f));
  GetParam().changeWhileInactive(cube);
  shelf->SetActive(true);
  cube->SetActive(true);
  Steps(60);
  EXPECT_GE(cube->transform().position().y, GetParam().lowest);
  EXPECT_LE(cube->transform().position().y, GetParam().highest);
  // Every case comes back at x = 2, which a body returning at its old place, x = 0, would miss.
  EXPECT_NEAR(cube->transform().position().x, 2.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Pooled, ComebackTest,
    ::testing::Values(
        ComebackCase{"Moved", [](engine::GameObject*) {}, 0.605f, 0.625f},  // on the shelf
        ComebackCase{"Scaled", [](engine::GameObject* c) { c->transform().SetLocalScale(Vec3(0.36f)); }, 0.695f, 0.715f},
        ComebackCase{"MadeKinematic", [](engine::GameObject* c) { c->GetComponent<engine::Rigidbody>()->SetIsKinematic(true); }, 1.0f, 1.0f},
        ComebackCase{"MadeATrigger", [](engine::GameObject* c) { c->GetComponent<engine::BoxCollider>()->SetIsTrigger(true); }, -1e9f, -1.0f},
        ComebackCase{"LostItsRigidbody", [](engine::GameObject* c) { c->GetComponent<engine::Rigidbody>()->SetEnabled(false); }, 1.0f, 1.0f}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(BodyTest, ATouchEndsWithDeactivationAndIsReportedAnewOnReturn) {
  Board();
  engine::GameObject* cube = Cube("Cube", Vec3(0.0f, 0.09f, 0.0f));
  Steps(40);
  // One report for the whole time of contact, not one per step.
  ASSERT_EQ(Log(cube).Count("Collision:Board"), 1);
  ASSERT_TRUE(Body(cube).IsSleeping());
  cube->SetActive(false);
  cube->SetActive(true);  // back before any step, at the same place, as a pool refills a level
  Steps(40);
  // The old touch must be forgotten when the body leaves; otherwise the return would look like the
  // same contact going on.
  EXPECT_EQ(Log(cube).Count("Collision:Board"), 2);
}

TEST_F(BodyTest, AnInactiveObjectMayBeDestroyed) {
  Board();
  engine::GameObject* doomed = Cube("Doomed", Vec3(0.0f, 0.5f, 0.0f));
  engine::GameObject* kept = Cube("Kept", Vec3(1.0f, 0.5f, 0.0f));
  Steps(5);
  doomed->SetActive(false);
  kept->SetActive(false);
  // The object is destroyed while its body is out of the world, and the steps after it must not
  // come across anything left of it.
  scene.Destroy(doomed);
  Steps(5);
  // Only the board is left: one cube is destroyed and the other is still inactive.
  EXPECT_EQ(world.bodyCount(), 1);
  kept->SetActive(true);
  EXPECT_EQ(world.bodyCount(), 2);
  Steps(5);
}

// Has no expectations: it passes if the teardown at the end of the scope gets through with a cube
// that is inactive and outlives the physics world.
TEST(PhysicsWorldTest, AnInactiveObjectMayOutliveItsWorld) {
  engine::AppConfig config;
  config.frameTime = 0.02f;
  engine::App app(config);
  app.AddSubsystem(std::make_unique<engine::PhysicsWorld>());
  engine::GameObject* cube = app.scene().CreateObject("Cube");
  cube->AddComponent<engine::BoxCollider>();
  app.scene().DontDestroyOnLoad(cube);  // the app takes its subsystems down before such objects
  app.RunFrames(1);
  cube->SetActive(false);
}

TEST_F(BodyTest, StaticColliderFollowsItsTransformWhenMoved) {
  engine::GameObject* shelf = Box("Shelf", Vec3(5.0f, 0.5f, 0.0f), Vec3(1.0f, 0.05f, 1.0f));
  engine::GameObject* cube = Cube("Cube", Vec3(0.0f, 1.0f, 0.0f));
  // Held asleep in the air until the shelf has been placed beneath it.
  Body(cube).Sleep();
  Steps(2);
  // The shelf has no Rigidbody, so the world must pick up the new place from the transform. There
  // is no board here, and a cube that missed the shelf would fall on.
  shelf->transform().SetPosition(Vec3(0.0f, 0.5f, 0.0f));  // a pooled object placed anew
  Body(cube).WakeUp();
  Steps(60);
  EXPECT_NEAR(cube->transform().position().y, 0.615f, 0.01f);
}

TEST_F(BodyTest, RigidbodyAddedAfterTheColliderMakesItDynamic) {
  engine::GameObject* box = Box("Box", Vec3(0.0f, 1.0f, 0.0f), Vec3(0.18f));
  Steps(5);
  // Without a Rigidbody the box is static and hangs in the air; the component added next has to
  // turn the existing body dynamic.
  EXPECT_FLOAT_EQ(box->transform().position().y, 1.0f);
  box->AddComponent<engine::Rigidbody>();
  Steps(10);
  EXPECT_LT(box->transform().position().y, 1.0f);
}

TEST(PhysicsWorldTest, BodiesMadeBeforeTheWorldJoinIt) {
  engine::AppConfig config;
  config.frameTime = 0.02f;
  engine::App other(config);
  engine::GameObject* cube = other.scene().CreateObject("Early");
  cube->transform().SetPosition(Vec3(0.0f, 1.0f, 0.0f));
  cube->transform().SetLocalScale(Vec3(0.18f));
  cube->AddComponent<engine::BoxCollider>();
  cube->AddComponent<engine::Rigidbody>();
  auto& late = other.AddSubsystem(std::make_unique<engine::PhysicsWorld>());
  // Counted before the first frame: the world takes in the components that already exist when it
  // is added.
  EXPECT_EQ(late.bodyCount(), 1);
  other.RunFrames(10);
  EXPECT_LT(cube->transform().position().y, 1.0f);
}

// Each collider kind at a world scale comes to rest with its lowest point on the board.
struct RestCase {
  const char* name;
  std::function<void(engine::GameObject*)> addCollider;
  Vec3 scale;
  float restingHeight;  // of the object's origin
};

// One drop for each collider kind, with the resting height worked out from the collider's size
// times the object's scale.
class ColliderShapeTest : public PhysicsFixture, public ::testing::WithParamInterface<RestCase> {};

TEST_P(ColliderShapeTest, RestsOnTheBoardAtItsScaledSize) {
  Board();
  engine::GameObject* object = scene.CreateObject(GetParam().name);
  object->transform().SetPosition(Vec3(0.0f, 0.6f, 0.0f));
  object->transform().SetLocalScale(GetParam().scale);
  GetParam().addCollider(object);
  // Frozen rotation keeps the sphere and the lying capsule from rolling and the tall box from
  // tipping over, so the height depends on the shape alone.
  object->AddComponent<engine::Rigidbody>()->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
  Steps(100);
  EXPECT_NEAR(object->transform().position().y, GetParam().restingHeight, 0.004f);
}

// The box is 2 * 0.18 high, so its centre rests at 0.18. The box off centre has its underside at
// the origin, hence 0. The sphere takes the largest scale, 0.5 * 0.2 = 0.1, and not the 0.1 of the
// y axis. The capsule lies along x, so only its radius counts: 0.5 * 0.2.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ColliderShapeTest,
    ::testing::Values(
        RestCase{"Box", [](engine::GameObject* o) { o->AddComponent<engine::BoxCollider>(Vec3(1.0f, 2.0f, 1.0f)); },
                 Vec3(0.18f), 0.18f},
        RestCase{"BoxOffCentre",
                 [](engine::GameObject* o) { o->AddComponent<engine::BoxCollider>(Vec3(1.0f), Vec3(0.0f, 0.5f, 0.0f)); },
                 Vec3(0.2f), 0.0f},
        RestCase{"Sphere", [](engine::GameObject* o) { o->AddComponent<engine::SphereCollider>(0.5f); },
                 Vec3(0.2f, 0.1f, 0.2f), 0.1f},
        RestCase{"CapsuleLying", [](engine::GameObject* o) { o->AddComponent<engine::CapsuleCollider>(0.5f, 3.0f, 0); },
                 Vec3(0.2f), 0.1f}),
    [](const auto& param) { return std::string(param.param.name); });

// A cube fired at a thin wall: discrete steps jump over it, the continuous modes stop it.
struct TunnelCase {
  const char* name;
  CollisionDetectionMode mode;
  bool stopped;
};

class TunnelTest : public PhysicsFixture, public ::testing::WithParamInterface<TunnelCase> {};

// The wall spans x from 0.98 to 1.02. The first discrete step takes the cube's centre from 0.5 to
// 1.3, with its back face at 1.21, so at neither end of the step does it touch the wall.
TEST_P(TunnelTest, FastCubeAgainstAThinWall) {
  Box("Wall", Vec3(1.0f, 1.0f, 0.0f), Vec3(0.04f, 2.0f, 2.0f));
  engine::GameObject* cube = Cube("Bullet", Vec3(0.5f, 1.0f, 0.0f));
  Body(cube).SetUseGravity(false);
  Body(cube).SetCollisionDetectionMode(GetParam().mode);
  Body(cube).SetVelocity(Vec3(40.0f, 0.0f, 0.0f));  // 0.8 per step, more than four cube edges
  Steps(10);
  // The side of the wall decides, as its centre is at 1.0: a stopped cube stays below that.
  EXPECT_EQ(cube->transform().position().x < 1.0f, GetParam().stopped) << "x = " << cube->transform().position().x;
}

INSTANTIATE_TEST_SUITE_P(Modes, TunnelTest,
                         ::testing::Values(TunnelCase{"Discrete", CollisionDetectionMode::Discrete, false},
                                           TunnelCase{"Continuous", CollisionDetectionMode::Continuous, true},
                                           TunnelCase{"ContinuousDynamic", CollisionDetectionMode::ContinuousDynamic, true},
                                           TunnelCase{"ContinuousSpeculative", CollisionDetectionMode::ContinuousSpeculative,
                                                      true}),
                         [](const ::testing::TestParamInfo<TunnelCase>& p) { return std::string(p.param.name); });

// A heap of cubes knocked about while bodies leave it, switch to kinematic and come back: what happens
// must not depend on where the allocator put things, or the same game played twice plays out differently.
std::vector<Vec3> PlayAHeap(size_t padding) {
  // Moves the heap's later allocations around: blocks of the sizes the physics allocates, every other one
  // given back at once, so the allocator hands those holes out again last-freed first, and later objects
  // come to lie in another order than they were made in.
  std::vector<std::unique_ptr<char[]>> shift;
  // Sizes run from 16 to 144 bytes and repeat every nine blocks. With a padding of 0 both loops do
  // nothing, which gives the undisturbed run.
  for (size_t i = 0; i < padding; ++i) shift.push_back(std::make_unique<char[]>(16 + 16 * (i % 9)));
  // The blocks that are kept stay allocated until the function returns, after the app is gone, so
  // the holes between them stay apart during the whole game.
  for (size_t i = 0; i < shift.size(); i += 2) shift[i].reset();
  engine::AppConfig config;
  // The same frame time in every run, so that all runs take the same steps.
  config.frameTime = 0.02f;
  engine::App app(config);
  app.AddSubsystem(std::make_unique<engine::PhysicsWorld>());
  engine::Scene& scene = app.scene();
  auto box = [&](const Vec3& at, const Vec3& scale, bool dynamic) {
    engine::GameObject* object = scene.CreateObject("Box");
    object->transform().SetPosition(at);
    object->transform().SetLocalScale(scale);
    object->AddComponent<engine::BoxCollider>();
    if (dynamic) object->AddComponent<engine::Rigidbody>();
    return object;
  };
  box(Vec3(0.0f, -0.1f, 0.0f), Vec3(20.0f, 0.2f, 20.0f), false);
  std::vector<engine::GameObject*> cubes;
  // Three layers of four by four, 0.19 apart, so neighbours start with a gap of 0.01.
  for (int i = 0; i < 48; ++i)
    cubes.push_back(box(Vec3(0.19f * (i % 4), 0.1f + 0.19f * (i / 16), 0.19f * ((i / 4) % 4)), Vec3(0.18f), true));
  engine::GameObject* pusher = box(Vec3(-1.0f, 0.1f, 0.3f), Vec3(0.3f), true);
  for (int step = 0; step < 120; ++step) {
    // Set anew each step, so that the pusher keeps ploughing on however much the heap slows it.
    pusher->GetComponent<engine::Rigidbody>()->SetVelocity(Vec3(3.0f, 0.0f, 0.0f));
    // The changes come at fixed steps, the same in each run: cube 5 is kinematic from step 30 to
    // 70, and cube 9 is out of the world from step 40 to 60.
    if (step == 30) cubes[5]->GetComponent<engine::Rigidbody>()->SetIsKinematic(true);
    if (step == 40) cubes[9]->SetActive(false);
    if (step == 60) cubes[9]->SetActive(true);
    if (step == 70) cubes[5]->GetComponent<engine::Rigidbody>()->SetIsKinematic(false);
    app.RunFrames(1);
  }
  std::vector<Vec3> at;
  for (engine::GameObject* cube : cubes) at.push_back(cube->transform().position());
  return at;
}

TEST(PhysicsWorldTest, TheSameGamePlaysOutTheSameWhereverTheMemoryLies) {
  const std::vector<Vec3> first = PlayAHeap(0);
  for (size_t padding : {37u, 501u}) {
    const std::vector<Vec3> again = PlayAHeap(padding);
    ASSERT_EQ(again.size(), first.size());
    // Compared exactly and without a tolerance: a different order of contacts may show only in the
    // last bits, and those grow into a different game.
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(again[i], first[i]) << "cube " << i << ", padding " << padding;
  }
}

TEST_F(BodyTest, FastCollectorPushesCubesWithoutPassingThroughThem) {
  Board();
  std::vector<engine::GameObject*> cubes;
  for (int i = 0; i < 5; ++i) {
    // The five cubes stand at z from -0.4 to 0.4, all within the collector's width of 1.0.
    engine::GameObject* cube = Cube("Cube" + std::to_string(i), Vec3(1.5f, 0.09f, -0.4f + 0.2f * i));
    Body(cube).SetCollisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
    // Asleep at first, so the collector also has to wake the cubes it hits.
    Body(cube).Sleep();
    cubes.push_back(cube);
  }
  // The game's collector: a dynamic box driven by velocity at full speed, upright.
  engine::GameObject* collector = Box("Collector", Vec3(0.0f, 0.25f, 0.0f), Vec3(0.3f, 0.5f, 1.0f));
  collector->SetTag("Player");
  engine::Rigidbody& body = *collector->AddComponent<engine::Rigidbody>();
  body.SetMass(5.0f);
  // The constraints are flags joined into one set: the box can neither turn nor be lifted by the
  // cubes it runs into.
  body.SetConstraints(engine::RigidbodyConstraints::FreezeRotation | engine::RigidbodyConstraints::FreezePositionY);
  body.SetCollisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
  for (int i = 0; i < 15; ++i) {
    // 15 * 0.02 is 0.3 per step, more than a cube's edge. The velocity is set anew each time
    // because the cubes slow the collector down.
    body.SetVelocity(Vec3(15.0f, 0.0f, 0.0f));
    Steps(1);
  }
  // Half of the collector's depth of 0.3 ahead of its centre.
  const float front = collector->transform().position().x + 0.15f;
  EXPECT_GT(collector->transform().position().x, 2.0f) << "the collector went through the row";
  for (engine::GameObject* cube : cubes) {
    const Vec3 p = cube->transform().position();
    EXPECT_FALSE(Body(cube).IsSleeping()) << cube->name();
    // A cube may slide off the collector's side; one behind its front face within its width went through it.
    if (std::abs(p.z) < 0.5f) {
      // A pushed cube has its centre about 0.09 ahead of the front face, so this bound leaves room
      // for some overlap but not for a cube inside the collector or behind it.
      EXPECT_GT(p.x, front - 0.02f) << cube->name() << " passed through the collector";
    }
  }
}

}  // namespace
