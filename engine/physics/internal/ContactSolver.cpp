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
  ApplyRow(a, c.m_contactNormal1, c.m_angularComponentA, delta);
  ApplyRow(b, c.m_contactNormal2, c.m_angularComponentB, delta);
  return btScalar(delta * (1.0 / c.m_jacDiagABInv));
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

}  // namespace engine
