/*
 * Feeds boxes to a GridBroadphase and compares its pairs and query results with a brute-force
 * check over all the boxes. Add registers a box and keeps its bounds in a Body, Move changes both
 * alike, and calculateOverlappingPairs has to run before new or moved boxes are checked for pairs.
 * Pairs may be somewhat looser than the boxes, while a region query must match them exactly. The
 * grid writes its pairs into the shared cache, which also fills each body's partner list.
 */
#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "engine/physics/internal/GridBroadphase.h"
#include "engine/physics/internal/IndexedPairCache.h"

namespace {

// The random boxes measure at most 3.2 a side, less than a cell, while the floor's 80 units cover
// more than 22 cells.
constexpr btScalar kCell = 3.5f;
constexpr btScalar kMargin = 0.5f;

// The test's own record of a box, against which the grid is judged. A null proxy marks a body that
// has left the grid.
struct Body {
  btVector3 min, max;
  engine::PartnerList partners;
  btBroadphaseProxy* proxy = nullptr;
};

// Handed to the cache so that it can find a proxy's partner list. The cast holds because Add
// passes the Body's address as the client object.
engine::PartnerList& PartnersOf(const btBroadphaseProxy* proxy) {
  return static_cast<Body*>(proxy->m_clientObject)->partners;
}

// Touching faces count as overlap, because only a strict gap separates: [0, 2] and [2, 3] overlap.
bool Overlap(const btVector3& aMin, const btVector3& aMax, const btVector3& bMin, const btVector3& bMax) {
  for (int k = 0; k < 3; ++k)
    if (aMin[k] > bMax[k] || bMin[k] > aMax[k]) return false;
  return true;
}

// The largest gap between two boxes along any axis (0 when they overlap).
btScalar Gap(const Body& a, const Body& b) {
  btScalar gap = 0;
  // Overlapping axes give negative differences, which the running maximum drops. For [0, 2] and
  // [5, 6] the gap is 5 - 2 = 3.
  for (int k = 0; k < 3; ++k) gap = std::max({gap, a.min[k] - b.max[k], b.min[k] - a.max[k]});
  return gap;
}

class GridBroadphaseTest : public testing::Test {
 protected:
  Body& Add(const btVector3& min, const btVector3& max, int group = btBroadphaseProxy::DefaultFilter,
            int mask = btBroadphaseProxy::AllFilter) {
    // Each Body has its own heap allocation: the proxy keeps its address and callers keep
    // references, and both must survive the vector growing.
    bodies.push_back(std::make_unique<Body>());
    Body& body = *bodies.back();
    body.min = min;
    body.max = max;
    body.proxy = grid.createProxy(min, max, BOX_SHAPE_PROXYTYPE, &body, group, mask, &dispatcher);
    return body;
  }
  void Move(Body& body, const btVector3& by) {
    body.min += by;
    body.max += by;
    grid.setAabb(body.proxy, body.min, body.max, &dispatcher);
  }
  bool Paired(const Body& a, const Body& b) { return cache.findPair(a.proxy, b.proxy) != nullptr; }

  // Every two boxes that overlap are paired; a pair is never of boxes farther apart than the bounds the
  // grid grows them by allow; each body's list holds exactly its pairs.
  void ExpectPairsFollowTheBoxes() {
    int paired = 0;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      if (!bodies[i]->proxy) continue;
      for (std::size_t j = i + 1; j < bodies.size(); ++j) {
        if (!bodies[j]->proxy) continue;
        const Body& a = *bodies[i];
        const Body& b = *bodies[j];
        const bool pair = Paired(a, b);
        paired += pair;
        if (Overlap(a.min, a.max, b.min, b.max)) {
          ASSERT_TRUE(pair) << "overlapping boxes " << i << " and " << j;
        }
        if (pair) {
          // The allowance is 4 * 0.5 = 2 units, plus a little for rounding.
          ASSERT_LE(Gap(a, b), 4 * kMargin + 1e-4f) << "boxes " << i << " and " << j << " paired far apart";
        }
      }
    }
    // The loops skip departed bodies, so equal totals also show that the cache holds no pair left
    // over from one of them.
    ASSERT_EQ(paired, cache.getNumOverlappingPairs());
    std::size_t listed = 0;
    for (const auto& body : bodies) listed += body->partners.size();
    // A pair stands in the lists of both its bodies, so 3 pairs make 6 entries.
    ASSERT_EQ(listed, 2u * static_cast<std::size_t>(paired));
  }

  // Members are built in this order: the dispatcher needs the configuration, and the grid needs
  // the cache.
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  engine::IndexedPairCache cache{&PartnersOf};
  engine::GridBroadphase grid{cache, kCell, kMargin};
  std::vector<std::unique_ptr<Body>> bodies;
};

TEST_F(GridBroadphaseTest, PairsFollowBoxesThatMoveJumpAndLeave) {
  // The fixed seed repeats the same sequence of moves, so a failing round can be run again.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> place(-12.0f, 12.0f), size(0.8f, 3.2f), step(-0.4f, 0.4f);
  Add(btVector3(-40, -2, -40), btVector3(40, -1, 40));  // a floor far larger than a cell
  for (int i = 0; i < 160; ++i) {
    const btVector3 at(place(random), place(random) * 0.3f, place(random));
    const btVector3 half(size(random) / 2, size(random) / 2, size(random) / 2);
    Add(at - half, at + half);
  }
  for (int round = 0; round < 120; ++round) {
    // Starts at 1 to leave the floor, body 0, in place.
    for (std::size_t i = 1; i < bodies.size(); ++i) {
      Body& body = *bodies[i];
      if (!body.proxy) continue;
      // Of 20 equally likely rolls, 8 drift the box, one teleports it and 11 leave it still, so
      // pairs must also last without movement.
      const unsigned roll = random() % 20;
      if (roll < 8) Move(body, btVector3(step(random), step(random), step(random)));  // drifting
      else if (roll == 8) Move(body, btVector3(place(random), 0, place(random)));      // teleported
    }
    if (round % 10 == 5) {  // some leave, others join
      // Start and stride vary who leaves: round 5 removes bodies 6, 29, 52 and so on. The floor at
      // index 0 is never chosen.
      for (std::size_t i = 1 + round % 7; i < bodies.size(); i += 23) {
        if (!bodies[i]->proxy) continue;
        grid.destroyProxy(bodies[i]->proxy, &dispatcher);
        // The Body stays in the vector without a proxy, which keeps the indices steady and tells
        // the loops to skip it.
        bodies[i]->proxy = nullptr;
      }
      Add(btVector3(0, 0, 0), btVector3(2, 2, 2));
    }
    grid.calculateOverlappingPairs(&dispatcher);
    // An ASSERT inside the helper leaves just the helper; this wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(ExpectPairsFollowTheBoxes()) << "round " << round;
  }
}

TEST_F(GridBroadphaseTest, LeavingDropsEveryPairOfTheBody) {
  Body& a = Add(btVector3(0, 0, 0), btVector3(2, 2, 2));
  Body& b = Add(btVector3(1, 1, 1), btVector3(3, 3, 3));
  Body& c = Add(btVector3(1.5f, 0, 0), btVector3(2.5f, 1, 1));
  grid.calculateOverlappingPairs(&dispatcher);
  // Boxes b and c merely touch, at y = 1 and z = 1, and still count as the third pair.
  ASSERT_EQ(cache.getNumOverlappingPairs(), 3);
  grid.destroyProxy(a.proxy, &dispatcher);
  a.proxy = nullptr;
  // Checked with no update in between: destroyProxy itself has to remove the pairs.
  EXPECT_EQ(cache.getNumOverlappingPairs(), 1);
  EXPECT_TRUE(Paired(b, c));
  EXPECT_TRUE(a.partners.empty());
  // Its slot serves the next body, which meets its neighbours at the next update.
  Body& d = Add(btVector3(0, 0, 0), btVector3(2, 2, 2));
  grid.calculateOverlappingPairs(&dispatcher);
  EXPECT_TRUE(Paired(d, b));
  EXPECT_TRUE(Paired(d, c));
  EXPECT_EQ(cache.getNumOverlappingPairs(), 3);
}

TEST_F(GridBroadphaseTest, PairsTheFilterTurnsDownAreNotKept) {
  // The XOR clears the static bit from the mask, so two static boxes refuse each other while
  // either accepts the default group.
  Body& a = Add(btVector3(0, 0, 0), btVector3(2, 2, 2), btBroadphaseProxy::StaticFilter,
                btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
  Body& b = Add(btVector3(1, 1, 1), btVector3(3, 3, 3), btBroadphaseProxy::StaticFilter,
                btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
  Body& c = Add(btVector3(1, 1, 1), btVector3(3, 3, 3));
  for (int i = 0; i < 3; ++i) {
    // After three moves c starts at x = 1 + 1.8 = 2.8, still short of b's end at 3, so that pair
    // has to remain.
    Move(c, btVector3(0.6f, 0, 0));
    grid.calculateOverlappingPairs(&dispatcher);
  }
  EXPECT_FALSE(Paired(a, b));
  EXPECT_TRUE(Paired(b, c));
}

// What the world asks of the broadphase besides pairs: the boxes a region meets, the boxes a ray crosses.
TEST_F(GridBroadphaseTest, QueriesFindExactlyTheBoxesTheyMeet) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> place(-15.0f, 15.0f), size(0.5f, 3.0f);
  Add(btVector3(-40, -2, -40), btVector3(40, -1, 40));
  for (int i = 0; i < 200; ++i) {
    const btVector3 at(place(random), place(random) * 0.2f, place(random));
    const btVector3 half(size(random) / 2, size(random) / 2, size(random) / 2);
    Add(at - half, at + half);
  }
  grid.calculateOverlappingPairs(&dispatcher);

  // Serves both queries, as Bullet's ray callback extends its box callback. Returning true asks
  // for further boxes, and the set records which were reported, not how often.
  struct Collect : btBroadphaseRayCallback {
    std::set<const btBroadphaseProxy*> found;
    bool process(const btBroadphaseProxy* proxy) override {
      found.insert(proxy);
      return true;
    }
  };
  for (int query = 0; query < 60; ++query) {
    // Regions from a point up to most of the world, which the grid answers by walking every box.
    const btVector3 at(place(random), place(random) * 0.2f, place(random));
    // The first 50 regions reach 0.5 to 3 units from their centre; the last ten reach 30.
    const btScalar reach = query < 50 ? size(random) : 30.0f;
    const btVector3 min = at - btVector3(reach, reach, reach), max = at + btVector3(reach, reach, reach);
    Collect region;
    grid.aabbTest(min, max, region);
    std::set<const btBroadphaseProxy*> expected;
    for (const auto& body : bodies)
      if (Overlap(min, max, body->min, body->max)) expected.insert(body->proxy);
    ASSERT_EQ(region.found, expected) << "region " << query;

    // A ray from above down through the heap, at a slant.
    const btVector3 from(place(random), 20, place(random)), to(place(random), -5, place(random));
    Collect ray;
    const btVector3 direction = (to - from).normalized();
    for (int k = 0; k < 3; ++k) {
      // An axis the ray does not move along gets a huge number in place of a division by zero.
      ray.m_rayDirectionInverse[k] = direction[k] == 0 ? BT_LARGE_FLOAT : 1 / direction[k];
      ray.m_signs[k] = ray.m_rayDirectionInverse[k] < 0;
    }
    // The direction has unit length, so this dot product is the length of the ray.
    ray.m_lambda_max = direction.dot(to - from);
    grid.rayTest(from, to, ray);
    for (const auto& body : bodies) {
      // Both input and output: 1 admits hits along the whole ray, and btRayAabb overwrites it on a
      // hit, so it is set anew for each box.
      btScalar entry = 1;  // as a fraction of the ray
      btVector3 normal;
      if (btRayAabb(from, to, body->min, body->max, entry, normal)) {
        // Only a missed box fails here; reporting additional ones is accepted, unlike in the
        // region query.
        ASSERT_TRUE(ray.found.count(body->proxy)) << "ray " << query << " misses a box it crosses";
      }
    }
  }
}

TEST_F(GridBroadphaseTest, BoxesFlungFarOrBrokenKeepTheRestWorking) {
  Body& a = Add(btVector3(0, 0, 0), btVector3(2, 2, 2));
  Body& b = Add(btVector3(1, 1, 1), btVector3(3, 3, 3));
  // Divided by the cell edge, such a coordinate is far beyond the range of a 64-bit integer.
  Body& far = Add(btVector3(1e30f, 1e30f, 1e30f), btVector3(2e30f, 2e30f, 2e30f));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // NaN compares false with everything, so no ordering of bounds can place this box.
  Body& broken = Add(btVector3(nan, nan, nan), btVector3(nan, nan, nan));
  grid.calculateOverlappingPairs(&dispatcher);
  EXPECT_TRUE(Paired(a, b));
  EXPECT_TRUE(far.partners.empty());
  EXPECT_TRUE(broken.partners.empty());
  Move(far, btVector3(-5e29f, -5e29f, -5e29f));
  // NaN plus 1 is still NaN, so the grid is handed broken bounds a second time, now through
  // setAabb.
  Move(broken, btVector3(1, 1, 1));
  Move(b, btVector3(0.5f, 0, 0));
  grid.calculateOverlappingPairs(&dispatcher);
  // After its move b spans 1.5 to 3.5 in x and still meets a, which ends at 2. That must be the
  // one pair left.
  EXPECT_EQ(cache.getNumOverlappingPairs(), 1);
  EXPECT_TRUE(Paired(a, b));
}

}  // namespace
