#include "engine/physics/internal/ContactSolver.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

#if defined(__SSE2__)
// Four-lane helpers over btVector3's storage. The fourth lane is not part of the vector and may hold
// anything, so it is kept out of every sum and every store changes only the first three lanes' values.
inline __m128 Load(const btVector3& v) { return _mm_loadu_ps(v.m_floats); }

inline btScalar Dot3(__m128 a, __m128 b) {
  const __m128 m = _mm_mul_ps(a, b);
  // (x + y) + z, the scalar code's order, so both give the same bits.
  const __m128 xy = _mm_add_ss(m, _mm_shuffle_ps(m, m, _MM_SHUFFLE(1, 1, 1, 1)));
  return _mm_cvtss_f32(_mm_add_ss(xy, _mm_shuffle_ps(m, m, _MM_SHUFFLE(2, 2, 2, 2))));
}

inline void AddXyz(btVector3& to, __m128 add) {
  const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
  _mm_storeu_ps(to.m_floats, _mm_add_ps(Load(to), _mm_and_ps(add, xyz)));
}

inline btScalar RowVelocity(const btSolverBody& body, const btVector3& linear, const btVector3& angular) {
  return Dot3(Load(linear), Load(body.m_deltaLinearVelocity)) + Dot3(Load(angular), Load(body.m_deltaAngularVelocity));
}

inline void ApplyRow(btSolverBody& body, const btVector3& normal, const btVector3& angular, btScalar impulse) {
  if (!body.m_originalBody) return;
  const __m128 amount = _mm_set1_ps(impulse);
  AddXyz(body.m_deltaLinearVelocity,
         _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(Load(normal), Load(body.m_invMass)), amount), Load(body.m_linearFactor)));
  AddXyz(body.m_deltaAngularVelocity, _mm_mul_ps(Load(angular), _mm_mul_ps(amount, Load(body.m_angularFactor))));
}
#else
inline btScalar RowVelocity(btSolverBody& body, const btVector3& linear, const btVector3& angular) {
  return linear.dot(body.internalGetDeltaLinearVelocity()) + angular.dot(body.internalGetDeltaAngularVelocity());
}

inline void ApplyRow(btSolverBody& body, const btVector3& normal, const btVector3& angular, btScalar impulse) {
  body.internalApplyImpulse(normal * body.internalGetInvMass(), angular, impulse);
}
#endif

// Adds `delta` to the row's accumulated impulse, held within its limits, and leaves in `delta` the change
// actually made.
template <bool kUpperLimit>
inline void Clamp(const btSolverConstraint& c, btScalar& delta) {
  const btScalar sum = btScalar(c.m_appliedImpulse) + delta;
  if (sum < c.m_lowerLimit) {
    delta = c.m_lowerLimit - c.m_appliedImpulse;
    c.m_appliedImpulse = c.m_lowerLimit;
  } else if (kUpperLimit && sum > c.m_upperLimit) {
    delta = c.m_upperLimit - c.m_appliedImpulse;
    c.m_appliedImpulse = c.m_upperLimit;
  } else {
    c.m_appliedImpulse = sum;
  }
}

// One row of the projected Gauss-Seidel iteration: the impulse change that cancels the row's velocity error,
// clamped so the accumulated impulse stays within [lower, upper], applied to both bodies. Returns the change
// in velocity terms, which the solver uses to tell when it has converged.
template <bool kUpperLimit>
inline btScalar SolveRow(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
  btScalar delta = c.m_rhs - btScalar(c.m_appliedImpulse) * c.m_cfm;
  const btScalar velocityA = RowVelocity(a, c.m_contactNormal1, c.m_relpos1CrossNormal);
  const btScalar velocityB = RowVelocity(b, c.m_contactNormal2, c.m_relpos2CrossNormal);
  delta -= velocityA * c.m_jacDiagABInv;
  delta -= velocityB * c.m_jacDiagABInv;
  Clamp<kUpperLimit>(c, delta);
  ApplyRow(a, c.m_contactNormal1, c.m_angularComponentA, delta);
  ApplyRow(b, c.m_contactNormal2, c.m_angularComponentB, delta);
  return btScalar(delta * (1.0 / c.m_jacDiagABInv));
}

// Point settings that make the library set a row up differently; a manifold with any of them goes to it.
constexpr int kStockPointFlags = BT_CONTACT_FLAG_HAS_CONTACT_CFM | BT_CONTACT_FLAG_HAS_CONTACT_ERP |
                                 BT_CONTACT_FLAG_CONTACT_STIFFNESS_DAMPING | BT_CONTACT_FLAG_FRICTION_ANCHOR;

bool IsPlain(const btPersistentManifold& manifold) {
  constexpr int kAnisotropic = btCollisionObject::CF_ANISOTROPIC_FRICTION;
  if (manifold.getBody0()->hasAnisotropicFriction(kAnisotropic) ||
      manifold.getBody1()->hasAnisotropicFriction(kAnisotropic))
    return false;
  for (int j = 0; j < manifold.getNumContacts(); ++j) {
    const btManifoldPoint& point = manifold.getContactPoint(j);
    if ((point.m_contactPointFlags & kStockPointFlags) || point.m_combinedRollingFriction > btScalar(0)) return false;
  }
  return true;
}

// The parts of a row along `axis` (pointing from B's side to A's) at the arms `armA`, `armB` that depend
// only on the bodies' poses and masses. Returns the sum of the two bodies' effective inverse masses.
inline btScalar SetUpAxis(btSolverConstraint& row, const btVector3& axis, const btRigidBody* a, const btRigidBody* b,
                          const btVector3& armA, const btVector3& armB) {
  const btVector3 zero(0, 0, 0);
  btScalar inverseMass = 0;
  if (a) {
    const btVector3 torque = armA.cross(axis);
    row.m_contactNormal1 = axis;
    row.m_relpos1CrossNormal = torque;
    row.m_angularComponentA = a->getInvInertiaTensorWorld() * torque * a->getAngularFactor();
    inverseMass += a->getInvMass() + axis.dot(row.m_angularComponentA.cross(armA));
  } else {
    row.m_contactNormal1 = zero;
    row.m_relpos1CrossNormal = zero;
    row.m_angularComponentA = zero;
  }
  btScalar inverseMassB = 0;
  if (b) {
    const btVector3 torque = -armB.cross(axis);
    row.m_contactNormal2 = -axis;
    row.m_relpos2CrossNormal = torque;
    row.m_angularComponentB = b->getInvInertiaTensorWorld() * torque * b->getAngularFactor();
    inverseMassB = b->getInvMass() + axis.dot((-row.m_angularComponentB).cross(armB));
  } else {
    row.m_contactNormal2 = zero;
    row.m_relpos2CrossNormal = zero;
    row.m_angularComponentB = zero;
  }
  return inverseMass + inverseMassB;
}

}  // namespace

btScalar ContactSolver::solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                             btPersistentManifold** manifolds, int numManifolds,
                                             btTypedConstraint** constraints, int numConstraints,
                                             const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
  const bool stockOnly = (info.m_solverMode & (SOLVER_RANDMIZE_ORDER | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS)) ||
                         numConstraints > 0 || m_tmpSolverNonContactConstraintPool.size() > 0 ||
                         m_tmpSolverContactRollingFrictionConstraintPool.size() > 0;
  if (stockOnly)
    return btSequentialImpulseConstraintSolver::solveSingleIteration(iteration, bodies, numBodies, manifolds,
                                                                     numManifolds, constraints, numConstraints, info,
                                                                     debugDrawer);
  btScalar residual = 0;
  if (iteration >= info.m_numIterations) return residual;
  const auto keep = [&residual](btScalar change) { residual = btMax(residual, change * change); };

  // Every contact first, then friction bounded by the normal impulse its contact carries now.
  const int contacts = m_tmpSolverContactConstraintPool.size();
  for (int i = 0; i < contacts; ++i) {
    const btSolverConstraint& row = m_tmpSolverContactConstraintPool[m_orderTmpConstraintPool[i]];
    keep(SolveRow<false>(m_tmpSolverBodyPool[row.m_solverBodyIdA], m_tmpSolverBodyPool[row.m_solverBodyIdB], row));
  }
  const int frictions = m_tmpSolverContactFrictionConstraintPool.size();
  for (int i = 0; i < frictions; ++i) {
    btSolverConstraint& row = m_tmpSolverContactFrictionConstraintPool[m_orderFrictionConstraintPool[i]];
    const btScalar normal = m_tmpSolverContactConstraintPool[row.m_frictionIndex].m_appliedImpulse;
    if (!(normal > btScalar(0))) continue;
    row.m_lowerLimit = -(row.m_friction * normal);
    row.m_upperLimit = row.m_friction * normal;
    keep(SolveRow<true>(m_tmpSolverBodyPool[row.m_solverBodyIdA], m_tmpSolverBodyPool[row.m_solverBodyIdB], row));
  }
  return residual;
}

void ContactSolver::convertContacts(btPersistentManifold** manifolds, int numManifolds,
                                    const btContactSolverInfo& info) {
  constexpr int kStockModes = SOLVER_USE_2_FRICTION_DIRECTIONS | SOLVER_ENABLE_FRICTION_DIRECTION_CACHING |
                              SOLVER_DISABLE_VELOCITY_DEPENDENT_FRICTION_DIRECTION;
  const bool plainMode = !(info.m_solverMode & kStockModes);
  for (int i = 0; i < numManifolds; ++i) {
    if (plainMode && IsPlain(*manifolds[i])) ConvertPlainContact(*manifolds[i], info);
    else convertContact(manifolds[i], info);
  }
}

// One contact row per point close enough, and one friction row along the points' relative sliding (or any
// direction across the normal when they do not slide). Only the contact row starts from the point's last
// impulse: with one friction direction the library starts friction from nothing.
void ContactSolver::ConvertPlainContact(btPersistentManifold& manifold, const btContactSolverInfo& info) {
  auto* objectA = const_cast<btCollisionObject*>(manifold.getBody0());
  auto* objectB = const_cast<btCollisionObject*>(manifold.getBody1());
  const int idA = getOrInitSolverBody(*objectA, info.m_timeStep);
  const int idB = getOrInitSolverBody(*objectB, info.m_timeStep);
  btSolverBody& a = m_tmpSolverBodyPool[idA];
  btSolverBody& b = m_tmpSolverBodyPool[idB];
  // Two bodies that cannot move need no rows.
  if (a.m_invMass.fuzzyZero() && b.m_invMass.fuzzyZero()) return;
  const btRigidBody* rigidA = a.m_originalBody;
  const btRigidBody* rigidB = b.m_originalBody;
  const btVector3 zero(0, 0, 0);
  const btScalar invTimeStep = btScalar(1) / info.m_timeStep;
  const btScalar cfm = info.m_globalCfm * invTimeStep;
  const btScalar relaxation = info.m_sor;
  const bool warmStart = (info.m_solverMode & SOLVER_USE_WARMSTARTING) != 0;

  for (int j = 0; j < manifold.getNumContacts(); ++j) {
    btManifoldPoint& point = manifold.getContactPoint(j);
    if (!(point.getDistance() <= manifold.getContactProcessingThreshold())) continue;
    const btVector3& normal = point.m_normalWorldOnB;
    const btVector3 armA = point.getPositionWorldOnA() - objectA->getWorldTransform().getOrigin();
    const btVector3 armB = point.getPositionWorldOnB() - objectB->getWorldTransform().getOrigin();

    const int contactIndex = m_tmpSolverContactConstraintPool.size();
    btSolverConstraint& contact = m_tmpSolverContactConstraintPool.expandNonInitializing();
    contact.m_solverBodyIdA = idA;
    contact.m_solverBodyIdB = idB;
    contact.m_originalContactPoint = &point;
    contact.m_jacDiagABInv = relaxation / (SetUpAxis(contact, normal, rigidA, rigidB, armA, armB) + cfm);
    contact.m_friction = point.m_combinedFriction;

    // Bounce only above the restitution threshold, from the bodies' own velocities.
    btScalar restitution = 0;
    {
      const btVector3 velocityA = rigidA ? rigidA->getVelocityInLocalPoint(armA) : zero;
      const btVector3 velocityB = rigidB ? rigidB->getVelocityInLocalPoint(armB) : zero;
      restitution = restitutionCurve(normal.dot(velocityA - velocityB), point.m_combinedRestitution,
                                     info.m_restitutionVelocityThreshold);
      if (restitution <= btScalar(0)) restitution = 0;
    }
    if (warmStart) {
      contact.m_appliedImpulse = point.m_appliedImpulse * info.m_warmstartingFactor;
      if (a.m_originalBody)
        a.internalApplyImpulse(contact.m_contactNormal1 * a.internalGetInvMass(), contact.m_angularComponentA,
                               contact.m_appliedImpulse);
      if (b.m_originalBody)
        b.internalApplyImpulse(-contact.m_contactNormal2 * b.internalGetInvMass(), -contact.m_angularComponentB,
                               -btScalar(contact.m_appliedImpulse));
    } else {
      contact.m_appliedImpulse = 0;
    }
    contact.m_appliedPushImpulse = 0;
    {
      const btVector3 forceA = a.m_originalBody ? a.m_externalForceImpulse : zero;
      const btVector3 torqueA = a.m_originalBody ? a.m_externalTorqueImpulse : zero;
      const btVector3 forceB = b.m_originalBody ? b.m_externalForceImpulse : zero;
      const btVector3 torqueB = b.m_originalBody ? b.m_externalTorqueImpulse : zero;
      const btScalar speed = contact.m_contactNormal1.dot(a.m_linearVelocity + forceA) +
                             contact.m_relpos1CrossNormal.dot(a.m_angularVelocity + torqueA) +
                             (contact.m_contactNormal2.dot(b.m_linearVelocity + forceB) +
                              contact.m_relpos2CrossNormal.dot(b.m_angularVelocity + torqueB));
      // A gap (beyond the slop) may close within the step and no further; an overlap is pushed out by the
      // error-reduction share of it per step.
      const btScalar penetration = point.getDistance() + info.m_linearSlop;
      btScalar positionalError = 0;
      btScalar velocityError = restitution - speed;
      if (penetration > 0) velocityError -= penetration * invTimeStep;
      else positionalError = -penetration * info.m_erp2 * invTimeStep;
      const btScalar penetrationImpulse = positionalError * contact.m_jacDiagABInv;
      const btScalar velocityImpulse = velocityError * contact.m_jacDiagABInv;
      if (!info.m_splitImpulse || penetration > info.m_splitImpulsePenetrationThreshold) {
        contact.m_rhs = penetrationImpulse + velocityImpulse;
        contact.m_rhsPenetration = 0;
      } else {
        contact.m_rhs = velocityImpulse;
        contact.m_rhsPenetration = penetrationImpulse;
      }
      contact.m_cfm = cfm * contact.m_jacDiagABInv;
      contact.m_lowerLimit = 0;
      contact.m_upperLimit = 1e10f;
    }

    // Friction against the sliding velocity, external impulses included.
    contact.m_frictionIndex = m_tmpSolverContactFrictionConstraintPool.size();
    btVector3 velocityA, velocityB;
    a.getVelocityInLocalPointNoDelta(armA, velocityA);
    b.getVelocityInLocalPointNoDelta(armB, velocityB);
    const btVector3 velocity = velocityA - velocityB;
    point.m_lateralFrictionDir1 = velocity - normal * normal.dot(velocity);
    const btScalar sliding = point.m_lateralFrictionDir1.length2();
    if (sliding > SIMD_EPSILON) point.m_lateralFrictionDir1 *= btScalar(1) / btSqrt(sliding);
    else btPlaneSpace1(normal, point.m_lateralFrictionDir1, point.m_lateralFrictionDir2);
    const btVector3& direction = point.m_lateralFrictionDir1;

    btSolverConstraint& friction = m_tmpSolverContactFrictionConstraintPool.expandNonInitializing();
    friction.m_frictionIndex = contactIndex;
    friction.m_solverBodyIdA = idA;
    friction.m_solverBodyIdB = idB;
    friction.m_friction = point.m_combinedFriction;
    friction.m_originalContactPoint = nullptr;
    friction.m_appliedImpulse = 0;
    friction.m_appliedPushImpulse = 0;
    friction.m_jacDiagABInv = relaxation / SetUpAxis(friction, direction, rigidA, rigidB, armA, armB);
    {
      const btScalar speed =
          friction.m_contactNormal1.dot(rigidA ? a.m_linearVelocity + a.m_externalForceImpulse : zero) +
          friction.m_relpos1CrossNormal.dot(rigidA ? a.m_angularVelocity : zero) +
          (friction.m_contactNormal2.dot(rigidB ? b.m_linearVelocity + b.m_externalForceImpulse : zero) +
           friction.m_relpos2CrossNormal.dot(rigidB ? b.m_angularVelocity : zero));
      friction.m_rhs = btScalar(0) + (btScalar(0) - speed) * friction.m_jacDiagABInv;
      friction.m_rhsPenetration = 0;
      friction.m_cfm = 0;
      friction.m_lowerLimit = -friction.m_friction;
      friction.m_upperLimit = friction.m_friction;
    }
  }
}

}  // namespace engine
