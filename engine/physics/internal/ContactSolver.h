#pragma once
// Bullet's sequential-impulse solver with its inner loops compiled here.
//
// The packaged library is built without its vector instructions, and it sets up and solves each row through
// calls into the shared library: in a heap of 600 cubes making the contact rows is a sixth of a step and
// solving them a quarter. This subclass makes and runs the same rows in the same order with the same
// arithmetic, inlined, so a world plays out exactly as it would with the stock solver. Anything this world
// never makes (joints, rolling friction, contact stiffness, friction anchors, anisotropic friction, two
// friction directions, cached friction directions, shuffled or interleaved rows) goes to the stock code.
#include <btBulletDynamicsCommon.h>

namespace engine {

class ContactSolver : public btSequentialImpulseConstraintSolver {
 protected:
  void convertContacts(btPersistentManifold** manifolds, int numManifolds, const btContactSolverInfo& info) override;
  btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                btPersistentManifold** manifolds, int numManifolds, btTypedConstraint** constraints,
                                int numConstraints, const btContactSolverInfo& info,
                                btIDebugDraw* debugDrawer) override;

 private:
  void ConvertPlainContact(btPersistentManifold& manifold, const btContactSolverInfo& info);
};

}  // namespace engine
