#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/internal/ContactSolver.h"

// The engine's solver promises the stock solver's results to the bit, so swapping it in changes no game.
namespace {

struct Scene {
  std::string name;
  float slope;     // board tilt in radians: a slope makes friction reach its limit
  int boxes;
  float friction;
};

class BulletWorld {
 public:
  explicit BulletWorld(btConstraintSolver& solver) : m_world(&m_dispatcher, &m_broadphase, &solver, &m_config) {
    m_world.setGravity(btVector3(0, -98.1f, 0));
    m_world.getSolverInfo().m_numIterations = 8;
    m_world.getSolverInfo().m_splitImpulse = false;
  }
  ~BulletWorld() {
    for (auto& body : m_bodies) m_world.removeRigidBody(body.get());
  }

  void Add(const btTransform& pose, float mass, btCollisionShape& shape, float friction) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape.calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
    info.m_startWorldTransform = pose;
    info.m_friction = friction;
    m_bodies.push_back(std::make_unique<btRigidBody>(info));
    m_world.addRigidBody(m_bodies.back().get());
  }

  void Build(const Scene& scene) {
    btTransform board = btTransform::getIdentity();
    board.setRotation(btQuaternion(btVector3(0, 0, 1), scene.slope));
    board.setOrigin(btVector3(0, -1, 0));
    Add(board, 0, m_board, scene.friction);
    for (int i = 0; i < scene.boxes; ++i) {
      btTransform pose = btTransform::getIdentity();
      pose.setRotation(btQuaternion(btVector3(0.3f, 1, 0.2f).normalized(), 0.37f * static_cast<float>(i)));
      pose.setOrigin(btVector3(static_cast<float>(i % 4) * 1.7f - 2.5f, 1.0f + static_cast<float>(i / 4) * 1.9f,
                               static_cast<float>((i / 2) % 2) * 0.8f));
      Add(pose, 1, m_cube, scene.friction);
    }
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) m_world.stepSimulation(0.02f, 1, 0.02f);
  }

  std::vector<btTransform> Poses() const {
    std::vector<btTransform> poses;
    for (const auto& body : m_bodies) poses.push_back(body->getWorldTransform());
    return poses;
  }

 private:
  btDefaultCollisionConfiguration m_config;
  btCollisionDispatcher m_dispatcher{&m_config};
  btDbvtBroadphase m_broadphase;
  btDiscreteDynamicsWorld m_world;
  btBoxShape m_board{btVector3(20, 1, 20)};
  btBoxShape m_cube{btVector3(0.9f, 0.9f, 0.9f)};
  std::vector<std::unique_ptr<btRigidBody>> m_bodies;
};

bool SameBits(const btTransform& a, const btTransform& b) {
  for (int row = 0; row < 3; ++row)
    if (std::memcmp(a.getBasis()[row].m_floats, b.getBasis()[row].m_floats, 3 * sizeof(btScalar)) != 0) return false;
  return std::memcmp(a.getOrigin().m_floats, b.getOrigin().m_floats, 3 * sizeof(btScalar)) == 0;
}

class ContactSolverTest : public testing::TestWithParam<Scene> {};

TEST_P(ContactSolverTest, PlaysOutExactlyAsTheStockSolver) {
  btSequentialImpulseConstraintSolver stock;
  engine::ContactSolver ours;
  BulletWorld expected(stock), actual(ours);
  expected.Build(GetParam());
  actual.Build(GetParam());
  for (int round = 0; round < 6; ++round) {
    expected.Steps(25);
    actual.Steps(25);
    const auto want = expected.Poses(), got = actual.Poses();
    ASSERT_EQ(want.size(), got.size());
    for (std::size_t i = 0; i < want.size(); ++i)
      ASSERT_TRUE(SameBits(want[i], got[i])) << "body " << i << " differs after " << (round + 1) * 25 << " steps";
  }
  // The heap must actually have moved, or the comparison says nothing.
  EXPECT_LT(actual.Poses().back().getOrigin().y(), 1.0f + static_cast<float>((GetParam().boxes - 1) / 4) * 1.9f - 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Scenes, ContactSolverTest,
                         testing::Values(Scene{"FallingHeap", 0.0f, 24, 0.5f}, Scene{"SlidingOnASlope", 0.45f, 12, 0.3f},
                                         Scene{"GrippingSlope", 0.3f, 12, 1.2f}),
                         [](const testing::TestParamInfo<Scene>& p) { return p.param.name; });

}  // namespace
