#pragma once
// Bullet's sequential-impulse solver with its inner loop compiled here.
//
// The packaged library is built without its vector instructions, and its iteration calls each row through
// the shared library's symbol table: in a heap of 600 cubes solving contact rows is a third of a step. This
// subclass runs the same rows in the same order with the same arithmetic, inlined, so a world plays out
// exactly as it would with the stock loop. Anything this world never makes (joints, rolling friction,
// shuffled or interleaved rows) goes to the stock loop.
#include <btBulletDynamicsCommon.h>

namespace engine {

class ContactSolver : public btSequentialImpulseConstraintSolver {
 protected:
  btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                btPersistentManifold** manifolds, int numManifolds, btTypedConstraint** constraints,
                                int numConstraints, const btContactSolverInfo& info,
                                btIDebugDraw* debugDrawer) override;
};

}  // namespace engine
