#pragma once
// The Bullet side of the physics module, shared by its components' sources. Everything is simulated at
// kScale times its world size: Bullet's fixed tolerances (collision margin 0.04, contact breaking distance
// 0.02) and its sleep speeds are made for bodies around a metre, and cubes of edge 0.18 at those tolerances
// become rounded, jitter and never sleep. At ten times the size a cube is 1.8 units and behaves.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/ContactSolver.h"
#include "engine/physics/internal/IndexedPairCache.h"
#include "engine/physics/internal/PairMap.h"

namespace engine {

inline constexpr float kScale = 10.0f;

inline btVector3 ToBullet(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBullet(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBullet(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat FromBullet(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

enum class BodyKind { Static, Kinematic, Dynamic };

class PhysicsWorldImpl;

// One collider in the world: its Bullet body, and what was last synchronised with its transform.
//
// Where a body is, by the world's list that holds it (`index` is its place there):
//
//   state    list                      broadphase entry                       flag
//   active   m_bodies                  yes                                    -
//   pending  m_bodies, m_pendingProxies not yet                               pendingProxy
//   parked   m_parked                  none; in Bullet's world, not simulated parked
//   removed  m_graveyard               none; out of Bullet's world            removed
//
//   (new)            -> active    AddCollider: a collider enabled that has no parked body
//   active, pending  -> parked    ParkCollider: its collider disabled (a pooled object put away)
//   parked           -> pending   AddCollider: the collider enabled again, its kind unchanged
//   parked           -> active    AddCollider, when the kind changed (Bullet files dynamic bodies apart)
//   pending          -> active    CreatePendingProxies, at the start of the next step or query
//   active, pending  -> removed   RemoveCollider (RebuildCollider: removed, then a new body made)
//   parked           -> removed   DiscardParked: the collider destroyed
//   removed          -> (freed)   the end of the next Step, once the contact records have let go of it
//
// What the step does with an active body, by kind (the flags are read only for their kind, and AddCollider
// clears them):
//
//   dynamic    awake -> asleep    Bullet's island sleep, or Rigidbody::Sleep
//              awake -> frozen    SettleIdleBodies, quiet for the sleep delay (Freeze: mass 0, asleep)
//              asleep, frozen -> awake   Wake: a user call, a disturbing neighbour (NearCallback), the loss
//                                        of a support (WakeRestingAround), Bullet waking it
//   static     freshStatic for the step after it was added, moved or woken (Wake), then asleep
//              (SettleIdleBodies)
//   kinematic  moved for the step after a move or wake (Wake), put to sleep by SettleIdleBodies once a
//              step has passed without one (Rigidbody::Sleep at once)
class PhysicsBody {
 public:
  // What the body is: set when it joins the world, read by everything.
  PhysicsWorldImpl* world = nullptr;
  std::uint32_t id = 0;  // never reused, so stale contact records cannot alias a new body
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // null for a static collider
  GameObject* object = nullptr;
  BodyKind kind = BodyKind::Static;
  bool isTrigger = false;
  int layer = 0;

  // Its shape and Bullet body, built from the collider (BuildShape) and read by the sweeps and queries.
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btRigidBody> body;
  Vec3 offset{0.0f};  // collider centre from the object's origin, world units along the object's axes
  float innerRadius = 0.0f;  // half the body's thinnest extent, internal units
  float outerRadius = 0.0f;  // half its widest extent
  float boundingRadius = 0.0f;  // of the sphere around the shape's centre that holds it
  float sweepDistance = 0.0f;  // continuous detection: moving farther than this in a step sweeps the shape
  ColliderShape syncedShape;  // the collider's volume the shape was built from
  Vec3 syncedScale{1.0f};

  // What the step reads and writes.
  Mat4 syncedMatrix{0.0f};  // the transform's world matrix when the body last matched it
  bool awakeBeforeStep = false;
  Vec3 velocityBeforeStep{0.0f};
  float quietTime = 0.0f;  // seconds spent below the sleep speeds
  std::uint64_t pairedFromStep = 0;  // from this step on, its broadphase pairs are all there
  PartnerList partners;  // the proxies its broadphase entry is paired with (with partner lists)

  // Its state (the tables above).
  std::size_t index = 0;  // position in m_bodies, or in m_parked while parked
  std::size_t pendingIndex = 0;  // position in m_pendingProxies while pending
  bool removed = false;
  bool parked = false;
  bool pendingProxy = false;
  bool frozen = false;  // dynamic: held fixed, without mass, until something disturbs it
  bool freshStatic = false;  // static: awake for this step, so its contacts are found
  bool moved = false;  // kinematic: moved since the last step
};

inline PartnerList& PartnersOfProxy(const btBroadphaseProxy* proxy) {
  const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  return static_cast<PhysicsBody*>(object->getUserPointer())->partners;
}

class PhysicsWorldImpl {
 public:
  explicit PhysicsWorldImpl(const PhysicsSettings& settings);
  ~PhysicsWorldImpl();
  PhysicsWorldImpl(const PhysicsWorldImpl&) = delete;
  PhysicsWorldImpl& operator=(const PhysicsWorldImpl&) = delete;

  // Puts the collider's body in the world: the one it had when it was disabled if there is one.
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  // A disabled collider's body leaves the simulation and the broadphase but stays in Bullet's world, so that
  // enabling the collider again (a pooled object coming back) costs no new body and no world update.
  void ParkCollider(Collider& collider);
  // The collider is going away for good.
  void DiscardParked(Collider& collider);
  // Makes the collider's body again from scratch, e.g. after a Rigidbody came or went.
  void RebuildCollider(Collider& collider);
  void RefreshShape(PhysicsBody& body);
  void RefreshTrigger(PhysicsBody& body);
  void ApplyRigidbodySettings(PhysicsBody& body);
  void SetKinematic(PhysicsBody& body, bool kinematic);
  // Puts the object at a pose at once; `sweep` lets a kinematic body carry the matching velocity.
  void MoveBody(PhysicsBody& body, const Vec3& position, const Quat& rotation, bool sweep);
  // Wakes a sleeping or frozen body (static ones stay awake for one step, so their contacts are found).
  void Wake(PhysicsBody& body);
  Vec3 ObjectPosition(const PhysicsBody& body) const;
  Quat ObjectRotation(const PhysicsBody& body) const;

  void Step(float dt);
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance, int layerMask, bool hitTriggers);

  void IgnoreLayerCollision(int a, int b, bool ignore);
  bool LayersCollide(int a, int b) const;
  // Whether two bodies may meet at all (the broadphase filter).
  bool NeedsPair(const PhysicsBody& a, const PhysicsBody& b) const;

  Vec3 gravity() const { return m_gravity; }
  void SetGravity(const Vec3& gravity);
  int bodyCount() const { return static_cast<int>(m_bodies.size()); }
  int awakeBodyCount() const;

 private:
  struct Touching {
    PhysicsBody* a = nullptr;
    PhysicsBody* b = nullptr;
    std::uint64_t seenStep = 0;
  };
  struct ContactEvent {
    bool trigger = false;
    Ref<Collider> a;
    Ref<Collider> b;
    Vec3 point{0.0f};
    Vec3 normalOnB{0.0f};  // from b towards a
    Vec3 velocityA{0.0f};
    Vec3 velocityB{0.0f};
  };
  struct PairFilter : btOverlapFilterCallback {
    const PhysicsWorldImpl* world = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
  };

  void BuildShape(PhysicsBody& body);
  std::unique_ptr<PhysicsBody> Unlist(PhysicsBody& body);
  std::unique_ptr<PhysicsBody> Unpark(Collider& collider);
  void QueueProxy(PhysicsBody& body);
  void DropPendingProxy(PhysicsBody& body);
  void CreatePendingProxies();
  void PlaceAtTransform(PhysicsBody& body);
  void AddToWorld(PhysicsBody& body);
  void Freeze(PhysicsBody& body);
  void WakeRestingAround(const PhysicsBody& body);
  bool Disturbs(const PhysicsBody& body) const;
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
  void SyncFromTransforms();
  void AddSweptContacts(float dt);
  void ReleaseSweptContacts();
  void WriteBackPoses();
  void CollectContacts();
  void SettleIdleBodies(float dt);
  void DeliverEvents();
  Vec3 VelocityOf(const PhysicsBody& body) const;

  PhysicsSettings m_settings;
  Vec3 m_gravity;
  btDefaultCollisionConfiguration m_configuration;
  btCollisionDispatcher m_dispatcher{&m_configuration};
  std::unique_ptr<btHashedOverlappingPairCache> m_pairCache;
  IndexedPairCache* m_partners = nullptr;  // m_pairCache, when it keeps partner lists
  btDbvtBroadphase m_broadphase{m_pairCache.get()};
  std::unique_ptr<btSequentialImpulseConstraintSolver> m_solver;  // a ContactSolver, unless left to the library
  btDiscreteDynamicsWorld m_world{&m_dispatcher, &m_broadphase, m_solver.get(), &m_configuration};
  PairFilter m_filter;
  std::uint32_t m_collides[32];  // bit b of row a: layers a and b meet
  bool m_matrixDirty = false;
  std::uint32_t m_nextId = 1;
  std::uint64_t m_stepIndex = 0;
  std::vector<std::unique_ptr<PhysicsBody>> m_bodies;
  std::vector<std::unique_ptr<PhysicsBody>> m_parked;
  std::vector<PhysicsBody*> m_pendingProxies;
  std::vector<std::unique_ptr<PhysicsBody>> m_graveyard;
  PairMap<Touching> m_touching;
  std::vector<ContactEvent> m_events;
  std::vector<btPersistentManifold*> m_sweptManifolds;
};

}  // namespace engine
