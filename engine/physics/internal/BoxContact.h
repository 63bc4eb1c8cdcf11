#pragma once
// Contacts and sweeps between two boxes: the pair a heap of cubes is made of.
//
// The contact tests the fifteen separating axes (three faces of each box, nine edge pairs) on the boxes'
// relative pose, trying first the axis that kept them apart last time, and then builds the contact of the
// least-penetrating axis: for a face, the most opposed face of the other box clipped to the reference face;
// for two edges, their closest points. At most four points, as a contact manifold keeps. The sweep uses the
// same axes to find where a moving box first touches another, in a few hundred operations where a general
// shape cast runs GJK again and again.
#include <btBulletCollisionCommon.h>

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

namespace engine {

struct OrientedBox {
  btVector3 center;
  btVector3 axis[3];  // unit and right-handed: the columns of the pose's rotation
  btScalar half[3];

  static OrientedBox Of(const btTransform& pose, const btVector3& halfExtents);
};

struct BoxContacts {
  struct Point {
    btVector3 onB;    // on the surface of the second box
    btScalar depth;   // along normalOnB from B's point to A's; negative when they overlap
  };
  btVector3 normalOnB{0, 0, 0};  // unit, from the second box towards the first
  int count = 0;
  Point points[4];
};

// Fills `out` with the contact points of two boxes and returns -1, or returns an axis that separates them
// (out.count is then 0). `firstAxis`, such an axis from before, is tried first.
int CollideBoxes(const OrientedBox& a, const OrientedBox& b, BoxContacts& out, int firstAxis = -1);

struct BoxSweepHit {
  btScalar fraction;  // of the motion at which the boxes first touch
  btVector3 normal;   // unit, on b, facing a
  btVector3 point;    // where they touch, on b
};

// Whether box `a`, moved by `motion` without turning, runs into box `b`, and where first. Boxes that already
// overlap are left to CollideBoxes.
bool SweepBox(const OrientedBox& a, const btVector3& motion, const OrientedBox& b, BoxSweepHit& hit);

// A pair's persistent manifold kept as the library's btManifoldResult::addContactPoint and
// btPersistentManifold::refreshContactPoints keep it, with the same arithmetic, but inlined and without a
// full contact point built and copied for every point: a heap of cubes adds two thousand points a step.
// Only for pairs where PlainContactPair holds; the others need what the library adds (contact stiffness,
// friction anchors, contact callbacks).
bool PlainContactPair(const btCollisionObject& a, const btCollisionObject& b);
void AddContactPoint(btPersistentManifold& manifold, const btCollisionObject& a, const btCollisionObject& b,
                     const btVector3& normalOnB, const btVector3& pointOnB, btScalar depth);
void RefreshContactPoints(btPersistentManifold& manifold);

// The dispatcher's algorithm for box-box pairs: CollideBoxes into the pair's persistent manifold.
class BoxBoxAlgorithm : public btActivatingCollisionAlgorithm {
 public:
  BoxBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a,
                  const btCollisionObjectWrapper* b);
  ~BoxBoxAlgorithm() override;

  void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                        const btDispatcherInfo& dispatchInfo, btManifoldResult* result) override;
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;  // fast bodies are swept by the world itself
  }
  void getAllContactManifolds(btManifoldArray& manifolds) override;

  struct CreateFunc : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* a,
                                                   const btCollisionObjectWrapper* b) override;
  };

 private:
  btPersistentManifold* m_manifold = nullptr;
  bool m_ownsManifold = false;
  int m_separatingAxis = -1;  // what kept the boxes apart last time
};

}  // namespace engine
