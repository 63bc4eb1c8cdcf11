/*
 * Checks that layer names map to indices and masks, and that raycasts return the nearest collider
 * which the mask, the length and the trigger flag let through. The ray tests share three boxes in
 * a row on the z axis, and the rays that are expected to hit start at the origin and run along +z.
 * Layer indices are handed out by Register at run time, so masks are built from names. The last
 * test creates an App without the fixture, to cover components and queries with no physics world.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"

using engine::Vec3;

namespace {

TEST(LayersTest, NamesMapToStableIndicesAndMasks) {
  EXPECT_EQ(engine::Layers::NameToLayer("Default"), 0);
  const int out = engine::Layers::Register("OutGroove");
  const int in = engine::Layers::Register("InGroove");
  ASSERT_GT(out, 0);
  ASSERT_GT(in, 0);
  EXPECT_NE(out, in);
  EXPECT_EQ(engine::Layers::Register("OutGroove"), out) << "registering twice keeps the index";
  EXPECT_EQ(engine::Layers::NameToLayer("InGroove"), in);
  EXPECT_EQ(engine::Layers::LayerToName(in), "InGroove");
  EXPECT_EQ(engine::Layers::NameToLayer("NoSuchLayer"), -1);
  EXPECT_EQ(engine::Layers::LayerToName(40), "");
  EXPECT_EQ(engine::Layers::GetMask("OutGroove", "InGroove"), (1 << out) | (1 << in));
  // "Default" has index 0 and gives bit 1 << 0 = 1; the unknown name adds no bit, although its
  // index is -1.
  EXPECT_EQ(engine::Layers::GetMask("Default", "NoSuchLayer"), 1);
}

// Along the ray, in order: a trigger on "Default", a wall on "Front", a wall on "Back".
class RaycastTest : public PhysicsFixture {
 protected:
  void SetUp() override {
    front = engine::Layers::Register("Front");
    back = engine::Layers::Register("Back");
    // The last vector is the full size: a depth of 0.2 around z = 1 puts the near face at 1 - 0.1
    // = 0.9, the distance a hit reports.
    TriggerBox("Zone", Vec3(0.0f, 0.0f, 1.0f), Vec3(1.0f, 1.0f, 0.2f));
    Box("FrontWall", Vec3(0.0f, 0.0f, 2.0f), Vec3(1.0f, 1.0f, 0.2f))->SetLayer(front);
    Box("BackWall", Vec3(0.0f, 0.0f, 4.0f), Vec3(1.0f, 1.0f, 0.2f))->SetLayer(back);
  }
  int front = 0;
  int back = 0;
};

struct RayCase {
  const char* name;
  float maxDistance;
  const char* layers;  // "Front", "Back", "Default" or "All"
  bool hitTriggers;
  const char* hit;  // object hit, or "" for none
  float distance;
};

class RaycastMaskTest : public RaycastTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RaycastMaskTest, FindsTheNearestColliderTheMaskAllows) {
  const RayCase& c = GetParam();
  const int mask = std::string(c.layers) == "All" ? engine::kAllLayers : engine::Layers::GetMask(c.layers);
  const engine::Ray ray{Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f)};
  auto hit = engine::Physics::Raycast(ray, c.maxDistance, mask, c.hitTriggers);
  if (std::string(c.hit).empty()) {
    EXPECT_FALSE(hit);
    return;
  }
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->gameObject().name(), c.hit);
  EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
  // The ray starts at z = 0 with a direction of length 1, so the hit point's z equals the
  // distance.
  EXPECT_NEAR(hit->point.z, c.distance, 1e-3f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
}

// A length of 1.5 ends before the front wall at 1.9; it does reach the trigger at 0.9, which is
// not asked for.
INSTANTIATE_TEST_SUITE_P(
    Cases, RaycastMaskTest,
    ::testing::Values(RayCase{"AllLayersSkipsTheTrigger", 50.0f, "All", false, "FrontWall", 1.9f},
                      RayCase{"TriggersWhenAsked", 50.0f, "All", true, "Zone", 0.9f},
                      RayCase{"MaskSkipsTheFrontWall", 50.0f, "Back", false, "BackWall", 3.9f},
                      RayCase{"TooShort", 1.5f, "All", false, "", 0.0f},
                      RayCase{"MaskOfTheTriggerOnly", 50.0f, "Default", false, "", 0.0f}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(RaycastTest, SeesMovedAndRelayeredCollidersBeforeAnyStep) {
  engine::GameObject* wall = scene.Find("FrontWall");
  // No step runs between this change and the cast, so the query itself has to see the new layer.
  wall->SetLayer(back);
  const engine::Ray ray{Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f)};
  auto hit = engine::Physics::Raycast(ray, 50.0f, engine::Layers::GetMask("Back"));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->gameObject().name(), "FrontWall");
}

TEST_F(RaycastTest, ZeroDirectionFindsNothing) {
  EXPECT_FALSE(engine::Physics::Raycast(engine::Ray{Vec3(0.0f), Vec3(0.0f)}, 10.0f));
}

TEST(PhysicsWithoutWorldTest, QueriesFindNothingAndComponentsDoNothing) {
  engine::App app{engine::AppConfig{}};
  ASSERT_EQ(engine::PhysicsWorld::Current(), nullptr);
  engine::GameObject* cube = app.scene().CreateObject("Cube");
  cube->AddComponent<engine::BoxCollider>();
  auto* body = cube->AddComponent<engine::Rigidbody>();
  body->SetVelocity(Vec3(1.0f, 0.0f, 0.0f));
  // With no world the velocity moves nothing over the five frames, yet the position set here
  // reaches the transform: x stays 0 and y becomes 1.
  body->MovePosition(Vec3(0.0f, 1.0f, 0.0f));
  app.RunFrames(5);
  EXPECT_EQ(cube->transform().position(), Vec3(0.0f, 1.0f, 0.0f));
  EXPECT_FALSE(engine::Physics::Raycast(engine::Ray{Vec3(0.0f, 5.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f)}));
}

}  // namespace
