/*
 * Checks the transform hierarchy and the maths helpers against values worked out by hand. The
 * fixture gives each hierarchy test an app with its scene, in which small parent and child objects
 * are built, and then compares world with local values. The maths tests need no scene and call the
 * rotation and colour functions directly.
 */
#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/core/GameObject.h"

namespace {

// Compares each axis on its own, with a tolerance for the rounding of rotations.
void ExpectNear(const engine::Vec3& a, const engine::Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class TransformTest : public ::testing::Test {
 protected:
  engine::App app{engine::AppConfig{}};
  engine::Scene& scene = app.scene();
};

TEST_F(TransformTest, ChildFollowsParentTranslationRotationAndScale) {
  auto* parent = scene.CreateObject("P");
  auto* child = scene.CreateObject("C", &parent->transform());
  parent->transform().SetLocalPosition({1, 2, 3});
  parent->transform().SetLocalRotation(engine::AngleAxis(90, {0, 1, 0}));
  parent->transform().SetLocalScale({2, 2, 2});
  // Scale comes first, then rotation, then translation: (0, 0, 1) becomes (0, 0, 2), turns to (2,
  // 0, 0), and adding (1, 2, 3) gives (3, 2, 3).
  child->transform().SetLocalPosition({0, 0, 1});
  // A turn of 90 degrees about y takes +z to +x.
  ExpectNear(child->transform().position(), {3, 2, 3});
  // Setting a world position goes the other way: less the parent's position it is (0, 0, 2),
  // turned back (-2, 0, 0), and halved (-1, 0, 0).
  child->transform().SetPosition({1, 2, 5});
  ExpectNear(child->transform().localPosition(), {-1, 0, 0});
}

TEST_F(TransformTest, SetParentKeepsWorldPoseOrLocalValues) {
  auto* a = scene.CreateObject("A");
  a->transform().SetLocalPosition({10, 0, 0});
  auto* b = scene.CreateObject("B");
  b->transform().SetLocalPosition({1, 1, 1});
  // By default the world position is kept, so the local one becomes 1 - 10 = -9 along x. Passing
  // false below keeps the local values and moves the object to x = 11.
  b->transform().SetParent(&a->transform());
  ExpectNear(b->transform().position(), {1, 1, 1});
  ExpectNear(b->transform().localPosition(), {-9, 1, 1});
  auto* c = scene.CreateObject("C");
  c->transform().SetLocalPosition({1, 1, 1});
  c->transform().SetParent(&a->transform(), false);
  ExpectNear(c->transform().position(), {11, 1, 1});
}

TEST_F(TransformTest, SiblingOrderCanBeChanged) {
  auto* root = scene.CreateObject("Root");
  auto* x = scene.CreateObject("X", &root->transform());
  auto* y = scene.CreateObject("Y", &root->transform());
  auto* z = scene.CreateObject("Z", &root->transform());
  // The order goes from X, Y, Z to Z, X, Y, and then with X moved last to Z, Y, X.
  z->transform().SetAsFirstSibling();
  EXPECT_EQ(root->transform().GetChild(0), &z->transform());
  x->transform().SetAsLastSibling();
  EXPECT_EQ(x->transform().GetSiblingIndex(), 2);
  EXPECT_EQ(y->transform().GetSiblingIndex(), 1);
}

TEST_F(TransformTest, ParentCycleIsRefused) {
  auto* a = scene.CreateObject("A");
  auto* b = scene.CreateObject("B", &a->transform());
  // B is already under A, so this would close a loop; the call leaves A at the root.
  a->transform().SetParent(&b->transform());
  EXPECT_EQ(a->transform().parent(), nullptr);
}

TEST(MathTest, EulerRoundTripsAndHtmlColoursParse) {
  engine::Vec3 angles = engine::EulerAngles(engine::Euler({10, 20, 30}));
  ExpectNear(angles, {10, 20, 30});
  auto c = engine::ParseHtmlColor("#6633FF");
  ASSERT_TRUE(c);
  // 0x66 is 102, and 102 / 255 = 0.4. Without alpha digits the colour is opaque.
  EXPECT_NEAR(c->r, 0.4f, 1e-6f);
  EXPECT_NEAR(c->b, 1.0f, 1e-6f);
  EXPECT_EQ(c->a, 1.0f);
  // The leading # is required, and G is not a hex digit.
  EXPECT_FALSE(engine::ParseHtmlColor("6633FF"));
  EXPECT_FALSE(engine::ParseHtmlColor("#66GG00"));
}

}  // namespace

namespace {

TEST(MathTest, LookRotationPointsForwardAlongTheDirection) {
  // The last two directions are not of unit length, so the expected value is normalised.
  for (engine::Vec3 d : {engine::Vec3(0, 0, 1), engine::Vec3(1, 0, 0), engine::Vec3(-1, 0, -1), engine::Vec3(0.3f, 2, 0.1f)}) {
    engine::Vec3 forward = engine::LookRotation(d) * engine::Vec3(0, 0, 1);
    engine::Vec3 expected = glm::normalize(d);
    EXPECT_NEAR(forward.x, expected.x, 1e-5f);
    EXPECT_NEAR(forward.y, expected.y, 1e-5f);
    EXPECT_NEAR(forward.z, expected.z, 1e-5f);
  }
  // A heading of +x is a turn of 90 degrees about y.
  engine::Quat q = engine::LookRotation({1, 0, 0});
  // A quaternion and its negative are the same rotation, hence the absolute value.
  EXPECT_NEAR(std::abs(glm::dot(q, engine::AngleAxis(90, {0, 1, 0}))), 1.0f, 1e-5f);
}

}  // namespace
