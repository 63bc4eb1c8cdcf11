/*
 * Plays the same heaps of boxes through Bullet's sequential impulse solver and the engine's solver
 * and demands equal outcomes. A scene description is built into a self-contained world, always in
 * the same order, so two worlds differ only in the solver they were given. One test steps two such
 * worlds side by side and compares body poses. The other steps a single world, then has a solver
 * subclass set up constraint rows twice from the same contacts, once through each implementation,
 * and compares them field by field.
 */
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/internal/ContactSolver.h"

// The engine's solver promises the stock solver's results to the bit, so swapping it in changes no game.
namespace {

// Filled positionally by the test cases, so the order of the fields matters. The trailing defaults
// let a plain heap stop after friction.
struct Scene {
  std::string name;
  float slope;     // board tilt in radians: a slope makes friction reach its limit
  int boxes;
  // Given to the board and the boxes alike. Bullet multiplies the two by default, so 0.3 gives
  // 0.09 at a contact, far below tan(0.45) = 0.48, while 1.2 gives 1.44, well above tan(0.3) =
  // 0.31.
  float friction;
  // Applies to the boxes only; the board keeps 0. As Bullet multiplies restitutions by default,
  // 0.6 gives 0.36 between two boxes and 0 against the board.
  float restitution = 0.0f;
  bool uprightLast = false;  // the last box turns only about the vertical, as the game's collector does
  bool kinematicFirst = false;  // the first box is moved by hand: it pushes and cannot be pushed
  bool jointed = false;         // two boxes are pinned together, which the engine leaves to the library
};

// Owns its bodies, shapes and joint but only refers to the solver, which must outlive it.
class BulletWorld {
 public:
  explicit BulletWorld(btConstraintSolver& solver) : m_world(&m_dispatcher, &m_broadphase, &solver, &m_config) {
    m_world.setGravity(btVector3(0, -98.1f, 0));
    m_world.getSolverInfo().m_numIterations = 8;
    // With split impulse off, penetration is corrected through the ordinary velocity rows, not a
    // separate push pass.
    m_world.getSolverInfo().m_splitImpulse = false;
    // Unlike the defaults, so that mixing the joints' and the contacts' error reduction shows.
    m_world.getSolverInfo().m_erp2 = 0.3f;
  }
  // The joint and bodies are members declared after the world, so they are destroyed before it.
  // They are taken out here, the joint ahead of the bodies it refers to, or the world would be
  // left with dangling pointers.
  ~BulletWorld() {
    if (m_joint) m_world.removeConstraint(m_joint.get());
    for (auto& body : m_bodies) m_world.removeRigidBody(body.get());
  }

  // A mass of 0 makes a static body, with its inertia left at zero. The returned reference stays
  // valid as more bodies are added, since the vector holds pointers to them.
  btRigidBody& Add(const btTransform& pose, float mass, btCollisionShape& shape, float friction,
                   float restitution = 0.0f) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape.calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
    info.m_startWorldTransform = pose;
    info.m_friction = friction;
    info.m_restitution = restitution;
    m_bodies.push_back(std::make_unique<btRigidBody>(info));
    m_world.addRigidBody(m_bodies.back().get());
    return *m_bodies.back();
  }

  // Call once on a fresh world. The board goes in first, so box i ends up as m_bodies[i + 1].
  void Build(const Scene& scene) {
    btTransform board = btTransform::getIdentity();
    board.setRotation(btQuaternion(btVector3(0, 0, 1), scene.slope));
    board.setOrigin(btVector3(0, -1, 0));
    Add(board, 0, m_board, scene.friction);
    for (int i = 0; i < scene.boxes; ++i) {
      btTransform pose = btTransform::getIdentity();
      // Box 0 stands level and each later one is turned 0.37 radians further about a leaning axis,
      // so contacts are not all face to face.
      pose.setRotation(btQuaternion(btVector3(0.3f, 1, 0.2f).normalized(), 0.37f * static_cast<float>(i)));
      // Four boxes to a layer: box 7 starts at x = 3 * 1.7 - 2.5 = 2.6, y = 1 + 1.9 = 2.9, z =
      // 0.8. Neighbours at the same z are 1.7 apart, less than the 1.8 edge, so they overlap from
      // the start.
      pose.setOrigin(btVector3(static_cast<float>(i % 4) * 1.7f - 2.5f, 1.0f + static_cast<float>(i / 4) * 1.9f,
                               static_cast<float>((i / 2) % 2) * 0.8f));
      btRigidBody& box = Add(pose, 1, m_cube, scene.friction, scene.restitution);
      if (scene.uprightLast && i == scene.boxes - 1) box.setAngularFactor(btVector3(0, 1, 0));
      if (scene.kinematicFirst && i == 0) {
        box.setMassProps(0, btVector3(0, 0, 0));
        box.setCollisionFlags(box.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // A sleeping body would no longer pass its hand-made moves on to the boxes it touches.
        box.setActivationState(DISABLE_DEACTIVATION);
        m_kinematic = &box;
      }
    }
    if (scene.jointed && m_bodies.size() > 2) {
      // Pins a corner of box 0 to the opposite corner of box 1. The corners start apart, so the
      // joint has work to do at once, and the pair may still collide with each other.
      m_joint = std::make_unique<btPoint2PointConstraint>(*m_bodies[1], *m_bodies[2], btVector3(0.9f, 0.9f, 0.9f),
                                                          btVector3(-0.9f, -0.9f, -0.9f));
      m_world.addConstraint(m_joint.get());
    }
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) {
      if (m_kinematic) {  // sweeps sideways through the heap
        btTransform pose = m_kinematic->getWorldTransform();
        // 0.08 per step of 0.02 s is 4 units a second. The move comes before the step so that
        // Bullet can derive that velocity from the change of pose.
        pose.setOrigin(pose.getOrigin() + btVector3(0.08f, 0, 0));
        m_kinematic->setWorldTransform(pose);
      }
      // The time passed equals the fixed step, so each call makes exactly one substep and leaves
      // no remainder to interpolate.
      m_world.stepSimulation(0.02f, 1, 0.02f);
    }
  }

  btDiscreteDynamicsWorld& world() { return m_world; }

  std::vector<btTransform> Poses() const {
    std::vector<btTransform> poses;
    for (const auto& body : m_bodies) poses.push_back(body->getWorldTransform());
    return poses;
  }

 private:
  // Declaration order matters: the dispatcher takes the configuration's address, and the world
  // takes those of all three members above it.
  btDefaultCollisionConfiguration m_config;
  btCollisionDispatcher m_dispatcher{&m_config};
  btDbvtBroadphase m_broadphase;
  btDiscreteDynamicsWorld m_world;
  btBoxShape m_board{btVector3(20, 1, 20)};
  btBoxShape m_cube{btVector3(0.9f, 0.9f, 0.9f)};
  std::vector<std::unique_ptr<btRigidBody>> m_bodies;
  // Not owned: points into m_bodies, and stays null unless the scene asks for a kinematic box.
  btRigidBody* m_kinematic = nullptr;
  std::unique_ptr<btPoint2PointConstraint> m_joint;
};

// Compares bytes, so 0 and -0 count as different. Only three floats of each vector are looked at,
// because the fourth is padding that carries no meaning.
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
  // Six rounds of 25 steps make 150 steps, or 3 s. The worlds are never resynchronised, so a
  // single differing bit carries on into later steps.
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

// Sets rows up for a world's current contacts, either with the stock code or with the engine's.
class RowMaker : public engine::ContactSolver {
 public:
  // Copies of the solver's pools, because the next Make empties and refills them.
  struct Rows {
    std::vector<btSolverConstraint> contacts, frictions;
    std::vector<btSolverBody> bodies;
  };

  // Runs only the setup phase, which calls the convertContacts override below; nothing is solved.
  // The world needs at least one object, as the address of the first is taken.
  Rows Make(bool stock, btDiscreteDynamicsWorld& world) {
    m_stock = stock;
    // The solver empties these when it finishes a group, which this never does.
    m_tmpSolverContactConstraintPool.resizeNoInitialize(0);
    m_tmpSolverContactFrictionConstraintPool.resizeNoInitialize(0);
    m_tmpSolverBodyPool.resizeNoInitialize(0);
    btCollisionObjectArray& objects = world.getCollisionObjectArray();
    btDispatcher& dispatcher = *world.getDispatcher();
    // All objects and manifolds go in as one group and no joints are passed, so in the pinned
    // scene only the contact rows are compared here.
    solveGroupCacheFriendlySetup(&objects[0], objects.size(), dispatcher.getInternalManifoldPointer(),
                                 dispatcher.getNumManifolds(), nullptr, 0, world.getSolverInfo(), nullptr);
    Rows rows;
    for (int i = 0; i < m_tmpSolverContactConstraintPool.size(); ++i) rows.contacts.push_back(m_tmpSolverContactConstraintPool[i]);
    for (int i = 0; i < m_tmpSolverContactFrictionConstraintPool.size(); ++i)
      rows.frictions.push_back(m_tmpSolverContactFrictionConstraintPool[i]);
    for (int i = 0; i < m_tmpSolverBodyPool.size(); ++i) rows.bodies.push_back(m_tmpSolverBodyPool[i]);
    return rows;
  }

 protected:
  void convertContacts(btPersistentManifold** manifolds, int count, const btContactSolverInfo& info) override {
    // The qualified names bypass virtual dispatch; a plain call would come straight back to this
    // override.
    if (m_stock) btSequentialImpulseConstraintSolver::convertContacts(manifolds, count, info);
    else engine::ContactSolver::convertContacts(manifolds, count, info);
  }

 private:
  bool m_stock = false;
};

// Returns an empty string when equal. Unlike SameBits, == treats 0 and -0 as the same, and a NaN
// always counts as a difference. Values print with six decimals, so a tiny difference may show two
// equal numbers.
std::string Differences(const char* name, const btVector3& want, const btVector3& got) {
  std::string out;
  for (int k = 0; k < 3; ++k)
    if (!(want[k] == got[k]))
      out += std::string(" ") + name + "[" + std::to_string(k) + "] " + std::to_string(want[k]) + " vs " + std::to_string(got[k]);
  return out;
}

std::string Differences(const char* name, btScalar want, btScalar got) {
  return want == got ? "" : std::string(" ") + name + " " + std::to_string(want) + " vs " + std::to_string(got);
}

std::string Differences(const btSolverConstraint& want, const btSolverConstraint& got, bool contact) {
  std::string out = Differences("normal1", want.m_contactNormal1, got.m_contactNormal1) +
                    Differences("normal2", want.m_contactNormal2, got.m_contactNormal2) +
                    Differences("torque1", want.m_relpos1CrossNormal, got.m_relpos1CrossNormal) +
                    Differences("torque2", want.m_relpos2CrossNormal, got.m_relpos2CrossNormal) +
                    Differences("angularA", want.m_angularComponentA, got.m_angularComponentA) +
                    Differences("angularB", want.m_angularComponentB, got.m_angularComponentB) +
                    Differences("impulse", want.m_appliedImpulse, got.m_appliedImpulse) +
                    Differences("push", want.m_appliedPushImpulse, got.m_appliedPushImpulse) +
                    Differences("friction", want.m_friction, got.m_friction) +
                    Differences("jacobian", want.m_jacDiagABInv, got.m_jacDiagABInv) +
                    Differences("rhs", want.m_rhs, got.m_rhs) + Differences("cfm", want.m_cfm, got.m_cfm) +
                    Differences("lower", want.m_lowerLimit, got.m_lowerLimit) +
                    Differences("upper", want.m_upperLimit, got.m_upperLimit) +
                    Differences("rhsPenetration", want.m_rhsPenetration, got.m_rhsPenetration);
  // This index ties a contact row to its friction rows and back, so comparing it also checks the
  // order in which rows were made.
  if (want.m_frictionIndex != got.m_frictionIndex) out += " frictionIndex";
  if (want.m_solverBodyIdA != got.m_solverBodyIdA || want.m_solverBodyIdB != got.m_solverBodyIdB) out += " bodies";
  // Comparing addresses works because the manifolds are restored in place between the two runs, so
  // a point keeps its address.
  if (contact && want.m_originalContactPoint != got.m_originalContactPoint) out += " point";
  return out;
}

// Row by row, the same rows as the stock code for the contacts of a heap in motion: the finer check of the
// test above, which names the field that differs.
TEST_P(ContactSolverTest, MakesTheStockRows) {
  // This solver moves the heap; the row maker only reads off rows between steps and never advances
  // the world.
  btSequentialImpulseConstraintSolver stock;
  BulletWorld scene(stock);
  scene.Build(GetParam());
  RowMaker maker;
  btDispatcher& dispatcher = *scene.world().getDispatcher();
  int compared = 0;
  for (int round = 0; round < 8; ++round) {
    scene.Steps(10);
    // Setting rows up updates the points' friction directions; both runs start from the same points.
    std::vector<btPersistentManifold> saved;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) saved.push_back(*dispatcher.getManifoldByIndexInternal(i));
    const RowMaker::Rows want = maker.Make(true, scene.world());
    // Restoring by index relies on no step running between the two calls, which keeps the
    // manifolds' number and order.
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) *dispatcher.getManifoldByIndexInternal(i) = saved[i];
    const RowMaker::Rows got = maker.Make(false, scene.world());
    ASSERT_EQ(want.contacts.size(), got.contacts.size());
    ASSERT_EQ(want.frictions.size(), got.frictions.size());
    for (std::size_t i = 0; i < want.contacts.size(); ++i)
      ASSERT_EQ(Differences(want.contacts[i], got.contacts[i], true), "") << "contact row " << i;
    for (std::size_t i = 0; i < want.frictions.size(); ++i)
      ASSERT_EQ(Differences(want.frictions[i], got.frictions[i], false), "") << "friction row " << i;
    ASSERT_EQ(want.bodies.size(), got.bodies.size());
    for (std::size_t i = 0; i < want.bodies.size(); ++i)
      ASSERT_EQ(Differences("linear", want.bodies[i].m_deltaLinearVelocity, got.bodies[i].m_deltaLinearVelocity) +
                    Differences("angular", want.bodies[i].m_deltaAngularVelocity, got.bodies[i].m_deltaAngularVelocity),
                "")
          << "warm start of body " << i;
    compared += static_cast<int>(want.contacts.size());
  }
  // Without any contacts the loops above would pass without comparing a thing.
  EXPECT_GT(compared, 0);
}

// Both tests run for each scene. The scene's name becomes part of the test's name, so it must be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Scenes, ContactSolverTest,
                         testing::Values(Scene{"FallingHeap", 0.0f, 24, 0.5f}, Scene{"SlidingOnASlope", 0.45f, 12, 0.3f},
                                         Scene{"GrippingSlope", 0.3f, 12, 1.2f},
                                         Scene{"BouncingUprightBox", 0.1f, 16, 0.5f, 0.6f, true},
                                         Scene{"PushedByAKinematicBox", 0.0f, 16, 0.5f, 0.0f, false, true},
                                         Scene{"PinnedPair", 0.0f, 12, 0.5f, 0.0f, false, false, true}),
                         [](const testing::TestParamInfo<Scene>& p) { return p.param.name; });

}  // namespace
