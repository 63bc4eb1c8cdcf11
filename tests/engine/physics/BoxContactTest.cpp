#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/internal/BoxContact.h"

namespace {

using engine::BoxContacts;
using engine::BoxSweepHit;
using engine::CollideBoxes;
using engine::OrientedBox;
using engine::SweepBox;

constexpr float kCube = 0.9f;  // half edge of a game cube in the world's internal units

btTransform Pose(btVector3 origin, btQuaternion rotation = btQuaternion::getIdentity()) {
  return btTransform(rotation, origin);
}
btQuaternion Turn(btVector3 axis, float degrees) { return btQuaternion(axis.normalized(), degrees * SIMD_PI / 180.0f); }

OrientedBox CubeAt(const btTransform& pose) { return OrientedBox::Of(pose, btVector3(kCube, kCube, kCube)); }
OrientedBox Board() { return OrientedBox::Of(Pose({0, -1, 0}), btVector3(20, 1, 20)); }

// How far a point lies outside a box (0 inside or on it).
float Outside(const OrientedBox& box, const btVector3& p) {
  const btVector3 rel = p - box.center;
  float out = 0;
  for (int i = 0; i < 3; ++i) out = std::max(out, std::fabs(rel.dot(box.axis[i])) - box.half[i]);
  return out;
}

// What every contact must hold: the normal is a unit vector, each point on B has its partner on A at depth
// along the normal, both lie on or in their boxes, and no point is further apart than the touch slop.
void ExpectSound(const OrientedBox& a, const OrientedBox& b, const BoxContacts& contacts) {
  EXPECT_NEAR(contacts.normalOnB.length(), 1.0f, 1e-4f);
  for (int k = 0; k < contacts.count; ++k) {
    const auto& p = contacts.points[k];
    const btVector3 onA = p.onB + contacts.normalOnB * p.depth;
    EXPECT_LE(Outside(b, p.onB), 1e-3f) << "point " << k << " is off B";
    EXPECT_LE(Outside(a, onA), 1e-3f) << "point " << k << " is off A";
    EXPECT_LE(p.depth, 0.011f) << "point " << k;
  }
}

struct PairCase {
  std::string name;
  btTransform a;
  bool boardBelow;  // b is the board, else a cube at the origin
  int points;       // expected count
  btVector3 normal;  // expected normal on B, towards A
  float deepest;     // expected most negative depth
};

class BoxPairTest : public ::testing::TestWithParam<PairCase> {};

TEST_P(BoxPairTest, GivesTheContactOfThePose) {
  const PairCase& c = GetParam();
  const OrientedBox a = CubeAt(c.a);
  const OrientedBox b = c.boardBelow ? Board() : CubeAt(Pose({0, 0, 0}));
  BoxContacts contacts;
  const int separating = CollideBoxes(a, b, contacts);
  ASSERT_EQ(contacts.count, c.points);
  if (c.points == 0) {
    EXPECT_GE(separating, 0);
    return;
  }
  EXPECT_EQ(separating, -1);
  EXPECT_GT(contacts.normalOnB.dot(c.normal), 0.999f);
  float deepest = 0;
  for (int k = 0; k < contacts.count; ++k) deepest = std::min(deepest, contacts.points[k].depth);
  EXPECT_NEAR(deepest, c.deepest, 2e-3f);
  ExpectSound(a, b, contacts);
}

const float kDiagonal = kCube * std::sqrt(2.0f);
const float kCorner = kCube * std::sqrt(3.0f);

INSTANTIATE_TEST_SUITE_P(
    Poses, BoxPairTest,
    ::testing::Values(
        PairCase{"FlatOnTheBoard", Pose({0.3f, kCube - 0.02f, -0.2f}), true, 4, {0, 1, 0}, -0.02f},
        PairCase{"RestingExactlyOnTheBoard", Pose({0, kCube, 0}), true, 4, {0, 1, 0}, 0.0f},
        PairCase{"ClearOfTheBoard", Pose({0, kCube + 0.05f, 0}), true, 0, {0, 1, 0}, 0},
        PairCase{"OnACubeTurnedAQuarterOfARightAngle", Pose({0.2f, 2 * kCube - 0.03f, 0}, Turn({0, 1, 0}, 22.5f)),
                 false, 4, {0, 1, 0}, -0.03f},
        PairCase{"BesideACube", Pose({2 * kCube - 0.01f, 0, 0}), false, 4, {1, 0, 0}, -0.01f},
        // turned so that a body diagonal stands upright
        PairCase{"CornerDownIntoTheBoard", Pose({0, kCorner - 0.04f, 0}, Turn({-1, 0, 1}, 54.7356f)), true, 1,
                 {0, 1, 0}, -0.04f}),
    [](const auto& param) { return param.param.name; });

TEST(BoxContactTest, CrossedEdgesMeetAtOnePoint) {
  // Two cubes stood on edge, one turned about x and the other about z, so their top and bottom edges cross.
  const OrientedBox a = CubeAt(Pose({0, 2 * kDiagonal - 0.03f, 0}, Turn({1, 0, 0}, 45)));
  const OrientedBox b = CubeAt(Pose({0, 0, 0}, Turn({0, 0, 1}, 45)));
  BoxContacts contacts;
  ASSERT_EQ(CollideBoxes(a, b, contacts), -1);
  ASSERT_EQ(contacts.count, 1);
  EXPECT_GT(contacts.normalOnB.dot(btVector3(0, 1, 0)), 0.999f);
  EXPECT_NEAR(contacts.points[0].depth, -0.03f, 1e-3f);
  EXPECT_NEAR(contacts.points[0].onB.y(), kDiagonal, 1e-3f);
  ExpectSound(a, b, contacts);
}

// The boxes' separation along a unit axis: positive is a gap.
float SeparationAlong(const OrientedBox& a, const OrientedBox& b, const btVector3& axis) {
  float reach = 0;
  for (int i = 0; i < 3; ++i)
    reach += a.half[i] * std::fabs(a.axis[i].dot(axis)) + b.half[i] * std::fabs(b.axis[i].dot(axis));
  return std::fabs((b.center - a.center).dot(axis)) - reach;
}

// The least-penetrating of the fifteen axes, found the long way.
float BestSeparation(const OrientedBox& a, const OrientedBox& b) {
  std::vector<btVector3> axes;
  for (int i = 0; i < 3; ++i) {
    axes.push_back(a.axis[i]);
    axes.push_back(b.axis[i]);
    for (int j = 0; j < 3; ++j) {
      const btVector3 cross = a.axis[i].cross(b.axis[j]);
      if (cross.length2() > 1e-6f) axes.push_back(cross.normalized());
    }
  }
  float best = -1e9f;
  for (const btVector3& axis : axes) best = std::max(best, SeparationAlong(a, b, axis));
  return best;
}

// Random pairs of cubes, against the definition and against Bullet's own box-box routine. Catches a flipped
// normal, a point moved to the wrong box, a wrong edge or a face picked where another is far shallower.
TEST(BoxContactTest, RandomPairsTouchAlongTheirShallowestAxis) {
  struct Collect : btDiscreteCollisionDetectorInterface::Result {
    std::vector<std::pair<btVector3, float>> points;
    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    void addContactPoint(const btVector3& normal, const btVector3&, btScalar depth) override {
      points.emplace_back(normal, depth);
    }
  };
  btBoxShape shape(btVector3(kCube, kCube, kCube));
  shape.setMargin(0.04f);
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  int touching = 0, compared = 0;
  for (int n = 0; n < 400; ++n) {
    const btTransform poseA = Pose({unit(random) * 1.9f, unit(random) * 1.9f, unit(random) * 1.9f},
                                   Turn({unit(random), unit(random), unit(random) + 0.01f}, unit(random) * 180));
    const btTransform poseB = Pose({0, 0, 0}, Turn({unit(random), unit(random) + 0.01f, unit(random)}, unit(random) * 180));
    const OrientedBox a = CubeAt(poseA), b = CubeAt(poseB);
    BoxContacts mine;
    const int separating = CollideBoxes(a, b, mine);
    const float best = BestSeparation(a, b);
    if (separating >= 0) {
      EXPECT_GT(best, -1e-3f) << "pair " << n << ": reported apart, but they overlap";
      continue;
    }
    ++touching;
    EXPECT_LT(best, 1e-3f) << "pair " << n << ": reported touching, but they are apart";
    // Faces are preferred over a slightly shallower edge pair, within the chooser's tolerances.
    EXPECT_GE(SeparationAlong(a, b, mine.normalOnB), 1.1f * best - 0.011f) << "pair " << n;
    ExpectSound(a, b, mine);

    btBoxBoxDetector detector(&shape, &shape);
    btDiscreteCollisionDetectorInterface::ClosestPointInput input;
    input.m_transformA = poseA;
    input.m_transformB = poseB;
    Collect stock;
    detector.getClosestPoints(input, stock, nullptr);
    if (stock.points.empty() || mine.count == 0 || mine.normalOnB.dot(stock.points[0].first) < 0.99f) continue;
    ++compared;
    float stockDeepest = 0, mineDeepest = 0;
    for (const auto& p : stock.points) stockDeepest = std::min(stockDeepest, p.second);
    for (int k = 0; k < mine.count; ++k) mineDeepest = std::min(mineDeepest, mine.points[k].depth);
    EXPECT_NEAR(mineDeepest, stockDeepest, 0.05f * std::fabs(stockDeepest) + 0.01f) << "pair " << n;
  }
  EXPECT_GT(touching, 100);
  EXPECT_GT(compared, 50);
}

struct SweepCase {
  std::string name;
  btTransform start;
  btVector3 motion;
  bool hits;
  float fraction;
  btVector3 normal;
};

class BoxSweepTest : public ::testing::TestWithParam<SweepCase> {};

// b is a thin wall across x at x = 10.
TEST_P(BoxSweepTest, FindsTheFirstTouch) {
  const SweepCase& c = GetParam();
  const OrientedBox wall = OrientedBox::Of(Pose({10, 0, 0}), btVector3(0.2f, 10, 10));
  BoxSweepHit hit;
  ASSERT_EQ(SweepBox(CubeAt(c.start), c.motion, wall, hit), c.hits);
  if (!c.hits) return;
  EXPECT_NEAR(hit.fraction, c.fraction, 1e-4f);
  EXPECT_GT(hit.normal.dot(c.normal), 0.999f);
  EXPECT_LT(hit.normal.dot(c.motion), 0.0f);
  EXPECT_LE(Outside(wall, hit.point), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Motions, BoxSweepTest,
    ::testing::Values(
        SweepCase{"StraightAtTheWall", Pose({5, 0, 0}), {8, 0, 0}, true, (10 - 0.2f - kCube - 5) / 8, {-1, 0, 0}},
        SweepCase{"SlantedAtTheWall", Pose({5, 0, 0}), {8, 3, 1}, true, (10 - 0.2f - kCube - 5) / 8, {-1, 0, 0}},
        SweepCase{"CornerFirst", Pose({5, 0, 0}, Turn({0, 1, 0}, 45)), {8, 0, 0}, true,
                  (10 - 0.2f - kDiagonal - 5) / 8, {-1, 0, 0}},
        SweepCase{"FallingShort", Pose({5, 0, 0}), {3, 0, 0}, false, 0, {}},
        SweepCase{"MovingAway", Pose({5, 0, 0}), {-8, 0, 0}, false, 0, {}},
        SweepCase{"Alongside", Pose({5, 0, 0}), {0, 8, 0}, false, 0, {}},
        SweepCase{"JustTouchingAndPushing", Pose({10 - 0.2f - kCube + 0.001f, 0, 0}), {8, 0, 0}, true, 0, {-1, 0, 0}},
        SweepCase{"DeepInTheWall", Pose({10 - 0.2f - kCube + 0.3f, 0, 0}), {8, 0, 0}, false, 0, {}}),
    [](const auto& param) { return param.param.name; });

// For random moving cubes, the reported first touch is a touch: just before it the boxes are apart, just
// after it they overlap.
TEST(BoxContactTest, SweepStopsWhereTheBoxesFirstMeet) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  int hits = 0;
  for (int n = 0; n < 400; ++n) {
    const btTransform start = Pose({unit(random) * 6, unit(random) * 6, unit(random) * 6},
                                   Turn({unit(random), unit(random), unit(random) + 0.01f}, unit(random) * 180));
    const btVector3 motion = -start.getOrigin() * (1.2f + unit(random) * 0.5f) +
                             btVector3(unit(random), unit(random), unit(random));
    const OrientedBox target = CubeAt(Pose({0, 0, 0}, Turn({1, unit(random), 0}, unit(random) * 90)));
    const OrientedBox a = CubeAt(start);
    BoxContacts contacts;
    if (CollideBoxes(a, target, contacts) < 0) continue;  // overlapping from the start
    BoxSweepHit hit;
    if (!SweepBox(a, motion, target, hit)) continue;
    ++hits;
    ASSERT_GE(hit.fraction, 0.0f);
    ASSERT_LE(hit.fraction, 1.0f);
    const auto at = [&](float fraction) {
      OrientedBox moved = a;
      moved.center += motion * fraction;
      return moved;
    };
    const float step = 0.002f / motion.length();
    EXPECT_GE(CollideBoxes(at(hit.fraction - step), target, contacts), 0) << "pair " << n << " already touching";
    if (hit.fraction + step <= 1) {
      EXPECT_EQ(CollideBoxes(at(hit.fraction + step), target, contacts), -1) << "pair " << n << " still apart";
    }
    EXPECT_LT(hit.normal.dot(motion), 0.0f) << "pair " << n;
  }
  EXPECT_GT(hits, 100);
}

}  // namespace

namespace {

std::string PointDifferences(const btManifoldPoint& want, const btManifoldPoint& got) {
  std::string out;
  const auto vec = [&out](const char* name, const btVector3& w, const btVector3& g) {
    for (int k = 0; k < 3; ++k)
      if (!(w[k] == g[k])) out += std::string(" ") + name + "[" + std::to_string(k) + "]";
  };
  const auto num = [&out](const char* name, double w, double g) {
    if (!(w == g)) out += std::string(" ") + name;
  };
  vec("localA", want.m_localPointA, got.m_localPointA);
  vec("localB", want.m_localPointB, got.m_localPointB);
  vec("worldA", want.m_positionWorldOnA, got.m_positionWorldOnA);
  vec("worldB", want.m_positionWorldOnB, got.m_positionWorldOnB);
  vec("normal", want.m_normalWorldOnB, got.m_normalWorldOnB);
  vec("lateral1", want.m_lateralFrictionDir1, got.m_lateralFrictionDir1);
  vec("lateral2", want.m_lateralFrictionDir2, got.m_lateralFrictionDir2);
  num("distance", want.m_distance1, got.m_distance1);
  num("friction", want.m_combinedFriction, got.m_combinedFriction);
  num("restitution", want.m_combinedRestitution, got.m_combinedRestitution);
  num("rolling", want.m_combinedRollingFriction, got.m_combinedRollingFriction);
  num("spinning", want.m_combinedSpinningFriction, got.m_combinedSpinningFriction);
  num("impulse", want.m_appliedImpulse, got.m_appliedImpulse);
  num("lateralImpulse", want.m_appliedImpulseLateral1, got.m_appliedImpulseLateral1);
  num("lifeTime", want.m_lifeTime, got.m_lifeTime);
  num("flags", want.m_contactPointFlags, got.m_contactPointFlags);
  num("parts", want.m_partId0 + 7 * want.m_index0, got.m_partId0 + 7 * got.m_index0);
  return out;
}

struct ManifoldCase {
  std::string name;
  bool swapped;  // the manifold holds the pair the other way round
};

class ManifoldTest : public ::testing::TestWithParam<ManifoldCase> {};

// A cube wandering over another, turning as it goes, its contacts fed to the library's manifold result and
// to the engine's inlined one: both manifolds must hold the same points to the bit, step after step, while
// points are added, continued (keeping the impulses the solver left on them), replaced when full and
// dropped as the cubes slide or part.
TEST_P(ManifoldTest, KeepsThePointsAsTheLibraryDoes) {
  btBoxShape shape(btVector3(kCube, kCube, kCube));
  btCollisionObject a, b;
  a.setCollisionShape(&shape);
  b.setCollisionShape(&shape);
  a.setFriction(0.4f);
  b.setFriction(0.8f);
  a.setRestitution(0.1f);
  btPersistentManifold stock(GetParam().swapped ? &b : &a, GetParam().swapped ? &a : &b, 0, 0.2f, 0.2f);
  btPersistentManifold mine = stock;
  std::mt19937 random(11);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  int added = 0, maxPoints = 0, dropped = 0;
  float x = 0.3f, z = 0.0f, yaw = 20.0f;
  btTransform pose;
  for (int step = 0; step < 200; ++step) {
    x = std::clamp(x + unit(random) * 0.06f, -1.2f, 1.2f);
    z = std::clamp(z + unit(random) * 0.06f, -1.2f, 1.2f);
    yaw += unit(random) * 4.0f;
    // Resting on b, a little into it, tilted now and then onto an edge; lifted off for a few steps in fifty.
    const float lift = step % 50 >= 40 && step % 50 < 45 ? 0.3f : 0.0f;
    pose = Pose({x, 2 * kCube - 0.006f + unit(random) * 0.004f + lift, z},
                Turn({0, 1, 0}, yaw) * Turn({unit(random), 0, unit(random)}, step % 7 == 0 ? 6.0f : 0.5f));
    a.setWorldTransform(pose);
    BoxContacts contacts;
    CollideBoxes(CubeAt(pose), CubeAt(b.getWorldTransform()), contacts);

    btCollisionObjectWrapper wrapA(nullptr, &shape, &a, a.getWorldTransform(), -1, -1);
    btCollisionObjectWrapper wrapB(nullptr, &shape, &b, b.getWorldTransform(), -1, -1);
    btManifoldResult result(&wrapA, &wrapB);
    result.setPersistentManifold(&stock);
    const int before = mine.getNumContacts();
    for (int k = 0; k < contacts.count; ++k) {
      result.addContactPoint(contacts.normalOnB, contacts.points[k].onB, contacts.points[k].depth);
      engine::AddContactPoint(mine, a, b, contacts.normalOnB, contacts.points[k].onB, contacts.points[k].depth);
    }
    result.refreshContactPoints();
    engine::RefreshContactPoints(mine);
    added += contacts.count;
    maxPoints = std::max(maxPoints, mine.getNumContacts());
    if (mine.getNumContacts() < before) ++dropped;

    ASSERT_EQ(stock.getNumContacts(), mine.getNumContacts()) << "step " << step;
    for (int i = 0; i < stock.getNumContacts(); ++i) {
      ASSERT_EQ(PointDifferences(stock.getContactPoint(i), mine.getContactPoint(i)), "") << "step " << step << " point " << i;
      // What the solver leaves on a point, which a continued point must keep.
      const float impulse = static_cast<float>(step * 4 + i);
      stock.getContactPoint(i).m_appliedImpulse = mine.getContactPoint(i).m_appliedImpulse = impulse;
      stock.getContactPoint(i).m_appliedImpulseLateral1 = mine.getContactPoint(i).m_appliedImpulseLateral1 = -impulse;
    }
  }
  EXPECT_GT(added, 300);
  EXPECT_EQ(maxPoints, 4);
  EXPECT_GT(dropped, 2);
}

INSTANTIATE_TEST_SUITE_P(Orders, ManifoldTest,
                         ::testing::Values(ManifoldCase{"AsThePair", false}, ManifoldCase{"Swapped", true}),
                         [](const ::testing::TestParamInfo<ManifoldCase>& p) { return p.param.name; });

}  // namespace
