#include "engine/physics/internal/WorldImpl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/internal/BoxContact.h"
#include "engine/physics/Layers.h"

namespace engine {
namespace {

// A contact point closer than this (internal units, 1 mm in the world) is a real touch.
constexpr float kTouchDistance = 0.01f;
constexpr float kMargin = 0.04f;
constexpr float kMinHalfExtent = 0.005f;
// A neighbour moving this many times faster than the sleep speeds wakes a frozen body.
constexpr float kWakeFactor = 2.0f;
constexpr float kMaxRayDistance = 10000.0f;
constexpr int kFilterGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kFilterMask = btBroadphaseProxy::AllFilter;

PhysicsBody* BodyOf(const btCollisionObject* object) {
  return object ? static_cast<PhysicsBody*>(object->getUserPointer()) : nullptr;
}

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<std::uint64_t>(a) << 32) | b;
}

// Friction and bounciness combine by average, as the colliders' settings read.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

float DampingFromDrag(float drag) { return std::clamp(1.0f - std::exp(-std::max(drag, 0.0f)), 0.0f, 1.0f); }

// Calls `call` on the components of the receiver's object that may hear it, in their order. Held by Ref,
// since a call may destroy the others; on the stack, since a heap of cubes sends thousands a second.
template <typename Hears, typename Call>
void SendToComponents(Collider& receiver, Hears hears, Call call) {
  constexpr size_t kOnStack = 8;
  std::array<Ref<Component>, kOnStack> first;
  std::vector<Ref<Component>> rest;
  size_t count = 0;
  for (const auto& c : receiver.gameObject().components()) {
    if (!hears(*c)) continue;
    if (count < kOnStack) first[count++] = Ref<Component>(c.get());
    else rest.emplace_back(c.get());
  }
  for (size_t i = 0; i < count; ++i)
    if (Component* c = first[i].Get()) call(*c);
  for (auto& target : rest)
    if (Component* c = target.Get()) call(*c);
}

void SendTriggerEnter(Collider& receiver, Collider& other) {
  SendToComponents(receiver, [](const Component& c) { return c.MayHearTriggers(); },
                   [&other](Component& c) { c.OnTriggerEnter(other); });
}

void SendCollisionEnter(Collider& receiver, const Collision& collision) {
  SendToComponents(receiver, [](const Component& c) { return c.MayHearCollisions(); },
                   [&collision](Component& c) { c.OnCollisionEnter(collision); });
}

bool Live(const Collider* collider) { return collider && collider->isActiveAndEnabled(); }

std::unique_ptr<btHashedOverlappingPairCache> MakePairCache(const PhysicsSettings& settings) {
  if (settings.partnerLists) return std::make_unique<IndexedPairCache>(&PartnersOfProxy);
  return std::make_unique<btHashedOverlappingPairCache>();
}

std::unique_ptr<btSequentialImpulseConstraintSolver> MakeSolver(const PhysicsSettings& settings) {
  if (settings.contactSolver) return std::make_unique<ContactSolver>();
  return std::make_unique<btSequentialImpulseConstraintSolver>();
}

}  // namespace

PhysicsWorldImpl::PhysicsWorldImpl(const PhysicsSettings& settings)
    : m_settings(settings),
      m_gravity(settings.gravity),
      m_pairCache(MakePairCache(settings)),
      m_partners(settings.partnerLists ? static_cast<IndexedPairCache*>(m_pairCache.get()) : nullptr),
      m_solver(MakeSolver(settings)) {
  m_filter.world = this;
  m_world.getPairCache()->setOverlapFilterCallback(&m_filter);
  m_dispatcher.setNearCallback(&PhysicsWorldImpl::NearCallback);
  // Box-box pairs, nearly every pair of a heap of cubes, get the engine's own contact routine.
  static BoxBoxAlgorithm::CreateFunc boxBox;
  if (settings.boxContacts) m_dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &boxBox);
  // Pairs are found once a step for every body that moved, not as each one moves.
  m_broadphase.m_deferedcollide = true;
  m_world.setGravity(ToBullet(m_gravity * kScale));
  // Only awake bodies need their bounds refreshed; moved sleeping and static ones are refreshed when moved.
  m_world.setForceUpdateAllAabbs(false);
  m_world.getSolverInfo().m_numIterations = std::max(1, settings.solverIterations);
  // The split-impulse pass costs a fifth of a step in a heap of cubes; without it a cube pushed out of a
  // neighbour pops a little harder, which the per-body freezing below settles.
  m_world.getSolverInfo().m_splitImpulse = false;
  // Bodies sweep their own motion (AddSweptContacts), so their bounds need not cover the next pose as well.
  m_world.getDispatchInfo().m_useContinuous = false;
  // Islands skip the many pairs that are near but not touching. With partner lists, pairs are visited in the
  // cache's order (see IndexedPairCache), which a run repeats exactly; Bullet's own cache sorts them.
  m_world.getDispatchInfo().m_deterministicOverlappingPairs = true;
  gDeactivationTime = std::max(0.05f, settings.sleepDelay);
  gCalculateCombinedFrictionCallback = &AverageFriction;
  gCalculateCombinedRestitutionCallback = &AverageRestitution;
  std::fill(std::begin(m_collides), std::end(m_collides), ~0u);
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
  for (auto& body : m_bodies) {
    m_world.removeRigidBody(body->body.get());
    if (body->collider) body->collider->m_body = nullptr;
    if (body->rigidbody) body->rigidbody->m_body = nullptr;
  }
  for (auto& body : m_parked) {
    m_world.removeRigidBody(body->body.get());
    body->collider->m_parked = nullptr;
  }
  m_bodies.clear();
  m_parked.clear();
  m_graveyard.clear();
}

// ---- bodies ----

void PhysicsWorldImpl::BuildShape(PhysicsBody& b) {
  const ColliderShape s = b.collider->Shape();
  const Vec3 scale = b.object->transform().lossyScale();
  const Vec3 absScale = glm::abs(scale);
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      Vec3 half = glm::max(glm::abs(s.size) * absScale * 0.5f * kScale, Vec3(kMinHalfExtent));
      auto box = std::make_unique<btBoxShape>(ToBullet(half));
      float smallest = std::min({half.x, half.y, half.z});
      box->setMargin(std::min(kMargin, smallest * 0.2f));
      b.innerRadius = smallest;
      b.outerRadius = std::max({half.x, half.y, half.z});
      b.boundingRadius = glm::length(half);
      b.shape = std::move(box);
      break;
    }
    case ColliderShape::Kind::Sphere: {
      float r = std::max(std::abs(s.radius) * std::max({absScale.x, absScale.y, absScale.z}) * kScale, kMinHalfExtent);
      b.shape = std::make_unique<btSphereShape>(r);
      b.innerRadius = r;
      b.outerRadius = r;
      b.boundingRadius = r;
      break;
    }
    case ColliderShape::Kind::Capsule: {
      int axis = std::clamp(s.direction, 0, 2);
      float across = 0.0f;
      for (int i = 0; i < 3; ++i)
        if (i != axis) across = std::max(across, absScale[i]);
      float r = std::max(std::abs(s.radius) * across * kScale, kMinHalfExtent);
      float cylinder = std::max(std::abs(s.height) * absScale[axis] * kScale - 2.0f * r, 0.0f);
      if (axis == 0) b.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
      else if (axis == 1) b.shape = std::make_unique<btCapsuleShape>(r, cylinder);
      else b.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      b.innerRadius = r;
      b.outerRadius = r + cylinder * 0.5f;
      b.boundingRadius = b.outerRadius;
      break;
    }
  }
  b.offset = s.center * scale;
  b.syncedShape = s;
  b.syncedScale = scale;
}

void PhysicsWorldImpl::PlaceAtTransform(PhysicsBody& b) {
  const Transform& t = b.object->transform();
  const Quat q = t.rotation();
  const btTransform pose(ToBullet(q), ToBullet((t.position() + q * b.offset) * kScale));
  b.body->setWorldTransform(pose);
  b.body->setInterpolationWorldTransform(pose);
  // Bullet refreshes bounds of active bodies only: a body placed while asleep must be found where it now is.
  if (b.body->getBroadphaseHandle()) m_world.updateSingleAabb(b.body.get());
  b.syncedMatrix = t.localToWorldMatrix();
}

void PhysicsWorldImpl::Wake(PhysicsBody& b) {
  if (b.frozen) ApplyRigidbodySettings(b);
  if (b.kind == BodyKind::Static) {
    b.freshStatic = true;
    b.body->forceActivationState(ACTIVE_TAG);
    if (b.body->getBroadphaseHandle()) m_world.updateSingleAabb(b.body.get());
    return;
  }
  if (b.kind == BodyKind::Kinematic) b.moved = true;
  b.body->activate(true);
}

// Bullet lets a body sleep only with its whole island, and in a heap of cubes one of them is always still
// moving a little somewhere. A body quiet for the sleep delay is therefore frozen on its own: it becomes a fixed
// obstacle (mass zero) until a moving neighbour, a user call or the loss of a support wakes it.
void PhysicsWorldImpl::Freeze(PhysicsBody& b) {
  btRigidBody& body = *b.body;
  body.setLinearVelocity(btVector3(0, 0, 0));
  body.setAngularVelocity(btVector3(0, 0, 0));
  body.clearForces();
  body.setMassProps(0.0f, btVector3(0, 0, 0));
  body.updateInertiaTensor();
  body.forceActivationState(ISLAND_SLEEPING);
  b.frozen = true;
  b.quietTime = 0.0f;
}

bool PhysicsWorldImpl::Disturbs(const PhysicsBody& other) const {
  if (other.isTrigger || other.frozen) return false;
  switch (other.kind) {
    case BodyKind::Static: return other.freshStatic;
    case BodyKind::Kinematic: return other.body->isActive();
    case BodyKind::Dynamic: {
      if (!other.body->isActive()) return false;
      const float linear = m_settings.sleepLinearSpeed * kScale * kWakeFactor;
      const float angular = m_settings.sleepAngularSpeed * kWakeFactor;
      return other.body->getLinearVelocity().length2() > linear * linear ||
             other.body->getAngularVelocity().length2() > angular * angular;
    }
  }
  return false;
}

// Runs for every pair in the broadphase before its contacts are computed, so a frozen body hit by a moving one
// takes part in the same step.
void PhysicsWorldImpl::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  // The broadphase keeps a pair while the bodies' bounds grown by its margin overlap, so in a heap many pairs
  // are bodies already apart. Their own bounds (grown by the contact distance) tell that far cheaper than
  // the narrowphase, and before the bodies themselves are read; the pair's contact cache goes with it, as it
  // would once the pair is dropped. Bodies that far apart do not touch, so neither wakes the other.
  if (!TestAabbAgainstAabb2(pair.m_pProxy0->m_aabbMin, pair.m_pProxy0->m_aabbMax, pair.m_pProxy1->m_aabbMin,
                            pair.m_pProxy1->m_aabbMax)) {
    if (pair.m_algorithm) {
      pair.m_algorithm->~btCollisionAlgorithm();
      dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
      pair.m_algorithm = nullptr;
    }
    return;
  }
  const auto* objectA = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* objectB = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  // A frozen body is asleep: only a pair of one awake and one sleeping body can need a wake-up.
  if (objectA->isActive() != objectB->isActive()) {
    PhysicsBody* a = BodyOf(objectA);
    PhysicsBody* b = BodyOf(objectB);
    if (a && b && a->frozen != b->frozen) {
      PhysicsBody& frozen = a->frozen ? *a : *b;
      if (frozen.world->Disturbs(a->frozen ? *b : *a)) frozen.world->Wake(frozen);
    }
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Wakes the sleeping and frozen bodies around a body that is about to leave its place: some may rest on it.
// Whatever rests on it touches it, so it is among the body's broadphase pairs once the broadphase has run
// since the body (re)joined it; until then the tree is asked.
void PhysicsWorldImpl::WakeRestingAround(const PhysicsBody& b) {
  if (b.isTrigger) return;  // nothing rests on a trigger
  const btBroadphaseProxy* proxy = b.body->getBroadphaseHandle();
  if (!proxy) return;
  std::vector<PhysicsBody*> resting;
  const auto consider = [&resting](const btBroadphaseProxy* other) {
    PhysicsBody* body = BodyOf(static_cast<const btCollisionObject*>(other->m_clientObject));
    if (body && body->kind == BodyKind::Dynamic && !body->body->isActive()) resting.push_back(body);
  };
  if (m_partners && m_stepIndex >= b.pairedFromStep) {
    for (const btBroadphaseProxy* other : m_partners->PartnersOf(proxy)) consider(other);
  } else {
    struct Collect : btBroadphaseAabbCallback {
      std::function<void(const btBroadphaseProxy*)> found;
      bool process(const btBroadphaseProxy* other) override {
        found(other);
        return true;
      }
    } collect;
    collect.found = consider;
    btVector3 min, max;
    b.body->getCollisionShape()->getAabb(b.body->getWorldTransform(), min, max);
    const btVector3 reach(kMargin * 2.0f, kMargin * 2.0f, kMargin * 2.0f);
    m_broadphase.aabbTest(min - reach, max + reach, collect);
  }
  for (PhysicsBody* body : resting)
    if (body != &b) Wake(*body);
}

void PhysicsWorldImpl::AddToWorld(PhysicsBody& b) {
  if (b.pendingProxy) DropPendingProxy(b);  // Bullet makes its broadphase entry now
  m_world.addRigidBody(b.body.get(), kFilterGroup, kFilterMask);
  b.pairedFromStep = m_stepIndex + 1;
  // The world resets gravity on adding; a body that ignores gravity keeps none.
  if (b.rigidbody && b.kind == BodyKind::Dynamic && !b.rigidbody->m_useGravity) b.body->setGravity(btVector3(0, 0, 0));
}

void PhysicsWorldImpl::AddCollider(Collider& collider) {
  if (collider.m_body) return;
  std::unique_ptr<PhysicsBody> owned = Unpark(collider);
  const bool reused = owned != nullptr;
  if (!reused) owned = std::make_unique<PhysicsBody>();
  PhysicsBody& b = *owned;
  const BodyKind parkedKind = b.kind;
  b.world = this;
  b.id = m_nextId++;  // a new id even for a parked body: contacts it had before are over
  b.collider = &collider;
  b.object = &collider.gameObject();
  Rigidbody* rb = b.object->GetComponent<Rigidbody>();
  if (rb && (rb->m_body || rb->m_leaving || !rb->isActiveAndEnabled())) rb = nullptr;
  b.rigidbody = rb;
  b.kind = !rb ? BodyKind::Static : rb->m_isKinematic ? BodyKind::Kinematic : BodyKind::Dynamic;
  b.isTrigger = collider.m_isTrigger;
  b.layer = b.object->layer();
  b.frozen = false;
  b.moved = false;
  b.freshStatic = false;
  b.quietTime = 0.0f;

  const bool sameShape = reused && collider.Shape() == b.syncedShape &&
                         b.object->transform().lossyScale() == b.syncedScale;
  std::unique_ptr<btCollisionShape> oldShape;
  if (!sameShape) {
    oldShape = std::move(b.shape);  // freed once the body holds the new one
    BuildShape(b);
  }
  if (!reused) {
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, b.shape.get(), btVector3(0, 0, 0));
    info.m_linearSleepingThreshold = m_settings.sleepLinearSpeed * kScale;
    info.m_angularSleepingThreshold = m_settings.sleepAngularSpeed;
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b);
  } else {
    if (!sameShape) b.body->setCollisionShape(b.shape.get());
    b.body->forceActivationState(ACTIVE_TAG);
    b.body->clearForces();
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
  }
  b.body->setFriction(collider.m_friction);
  b.body->setRestitution(collider.m_bounciness);
  int flags = b.body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (b.kind == BodyKind::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (b.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  b.body->setCollisionFlags(flags);
  PlaceAtTransform(b);
  if (rb) ApplyRigidbodySettings(b);
  else b.body->setMassProps(0.0f, btVector3(0, 0, 0));
  // Bullet files a body under dynamic or not when it joins; a parked body that kept its kind is still filed
  // right and only needs its broadphase entry back.
  if (reused && parkedKind == b.kind) {
    QueueProxy(b);
  } else {
    if (reused) m_world.removeRigidBody(b.body.get());
    AddToWorld(b);
  }

  collider.m_body = &b;
  if (rb) {
    rb->m_body = &b;
    if (b.kind == BodyKind::Dynamic) {
      b.body->setLinearVelocity(ToBullet(rb->m_velocity * kScale));
      b.body->setAngularVelocity(ToBullet(rb->m_angularVelocity));
    }
  }
  b.index = m_bodies.size();
  m_bodies.push_back(std::move(owned));
  if (rb && rb->m_sleepRequested) {
    b.body->forceActivationState(ISLAND_SLEEPING);
    rb->m_sleepRequested = false;
  } else {
    Wake(b);
  }
}

// Takes the body off the world's list and unlinks it from its components.
std::unique_ptr<PhysicsBody> PhysicsWorldImpl::Unlist(PhysicsBody& b) {
  b.collider->m_body = nullptr;
  if (b.rigidbody) {
    b.rigidbody->m_body = nullptr;
    b.rigidbody->m_velocity = Vec3(0.0f);
    b.rigidbody->m_angularVelocity = Vec3(0.0f);
  }
  b.rigidbody = nullptr;
  const std::size_t index = b.index;
  std::unique_ptr<PhysicsBody> owned = std::move(m_bodies[index]);
  if (index + 1 != m_bodies.size()) {
    m_bodies[index] = std::move(m_bodies.back());
    m_bodies[index]->index = index;
  }
  m_bodies.pop_back();
  return owned;
}

void PhysicsWorldImpl::RemoveCollider(Collider& collider) {
  PhysicsBody* b = collider.m_body;
  if (!b) return;
  WakeRestingAround(*b);
  if (b->pendingProxy) DropPendingProxy(*b);
  m_world.removeRigidBody(b->body.get());
  std::unique_ptr<PhysicsBody> owned = Unlist(*b);
  b->removed = true;
  b->collider = nullptr;
  b->object = nullptr;
  m_graveyard.push_back(std::move(owned));
}

void PhysicsWorldImpl::ParkCollider(Collider& collider) {
  PhysicsBody* b = collider.m_body;
  if (!b) return;
  WakeRestingAround(*b);
  if (btBroadphaseProxy* proxy = b->body->getBroadphaseHandle()) {
    m_broadphase.destroyProxy(proxy, &m_dispatcher);  // its pairs and their contacts go with it
    b->body->setBroadphaseHandle(nullptr);
  }
  if (b->pendingProxy) DropPendingProxy(*b);
  // Bullet neither simulates nor wakes a body in this state, nor refreshes its bounds.
  b->body->forceActivationState(DISABLE_SIMULATION);
  std::unique_ptr<PhysicsBody> owned = Unlist(*b);
  b->parked = true;
  b->index = m_parked.size();
  collider.m_parked = b;
  m_parked.push_back(std::move(owned));
}

std::unique_ptr<PhysicsBody> PhysicsWorldImpl::Unpark(Collider& collider) {
  PhysicsBody* b = collider.m_parked;
  if (!b) return nullptr;
  collider.m_parked = nullptr;
  const std::size_t index = b->index;
  std::unique_ptr<PhysicsBody> owned = std::move(m_parked[index]);
  if (index + 1 != m_parked.size()) {
    m_parked[index] = std::move(m_parked.back());
    m_parked[index]->index = index;
  }
  m_parked.pop_back();
  b->parked = false;
  return owned;
}

void PhysicsWorldImpl::DiscardParked(Collider& collider) {
  std::unique_ptr<PhysicsBody> owned = Unpark(collider);
  if (!owned) return;
  m_world.removeRigidBody(owned->body.get());
  owned->removed = true;
  owned->collider = nullptr;
  owned->object = nullptr;
  m_graveyard.push_back(std::move(owned));
}

// A body back from parking joins the broadphase at the next step or query, where the level being built has
// put it by then: a pooled object is usually placed right after it comes back, and a single insertion there
// costs half of an insertion followed by a move.
void PhysicsWorldImpl::QueueProxy(PhysicsBody& b) {
  b.pendingProxy = true;
  b.pendingIndex = m_pendingProxies.size();
  m_pendingProxies.push_back(&b);
}

void PhysicsWorldImpl::DropPendingProxy(PhysicsBody& b) {
  const std::size_t index = b.pendingIndex;
  if (index + 1 != m_pendingProxies.size()) {
    m_pendingProxies[index] = m_pendingProxies.back();
    m_pendingProxies[index]->pendingIndex = index;
  }
  m_pendingProxies.pop_back();
  b.pendingProxy = false;
}

// What btCollisionWorld::addCollisionObject does for the broadphase, for bodies already in the world, with the
// bounds updateSingleAabb gives a body at rest.
void PhysicsWorldImpl::CreatePendingProxies() {
  const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  for (PhysicsBody* b : m_pendingProxies) {
    btRigidBody& body = *b->body;
    btVector3 min, max;
    body.getCollisionShape()->getAabb(body.getWorldTransform(), min, max);
    body.setBroadphaseHandle(m_broadphase.createProxy(min - threshold, max + threshold,
                                                      body.getCollisionShape()->getShapeType(), &body, kFilterGroup,
                                                      kFilterMask, &m_dispatcher));
    b->pendingProxy = false;
    b->pairedFromStep = m_stepIndex + 1;
  }
  m_pendingProxies.clear();
}

void PhysicsWorldImpl::RebuildCollider(Collider& collider) {
  RemoveCollider(collider);
  AddCollider(collider);
}

void PhysicsWorldImpl::RefreshShape(PhysicsBody& b) {
  m_world.removeRigidBody(b.body.get());
  std::unique_ptr<btCollisionShape> old = std::move(b.shape);  // freed once the body holds the new one
  BuildShape(b);
  b.body->setCollisionShape(b.shape.get());
  PlaceAtTransform(b);
  if (b.rigidbody) ApplyRigidbodySettings(b);
  AddToWorld(b);
  Wake(b);
}

void PhysicsWorldImpl::RefreshTrigger(PhysicsBody& b) {
  m_world.removeRigidBody(b.body.get());
  b.isTrigger = b.collider->m_isTrigger;
  int flags = b.body->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (b.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  b.body->setCollisionFlags(flags);
  if (b.frozen) ApplyRigidbodySettings(b);
  AddToWorld(b);
  Wake(b);
}

void PhysicsWorldImpl::ApplyRigidbodySettings(PhysicsBody& b) {
  const Rigidbody& rb = *b.rigidbody;
  btRigidBody& body = *b.body;
  b.frozen = false;
  b.quietTime = 0.0f;
  if (b.kind == BodyKind::Dynamic) {
    float mass = std::max(rb.m_mass, 1e-6f);
    btVector3 inertia(0, 0, 0);
    b.shape->calculateLocalInertia(mass, inertia);
    body.setMassProps(mass, inertia);
  } else {
    body.setMassProps(0.0f, btVector3(0, 0, 0));
  }
  body.updateInertiaTensor();
  body.setDamping(DampingFromDrag(rb.m_drag), DampingFromDrag(rb.m_angularDrag));
  // Gyroscopic torque is invisible on bodies this small and costs a matrix inversion per body and step.
  body.setFlags(body.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
  auto factor = [&](RigidbodyConstraints flag) { return HasConstraint(rb.m_constraints, flag) ? 0.0f : 1.0f; };
  using C = RigidbodyConstraints;
  body.setLinearFactor(btVector3(factor(C::FreezePositionX), factor(C::FreezePositionY), factor(C::FreezePositionZ)));
  body.setAngularFactor(btVector3(factor(C::FreezeRotationX), factor(C::FreezeRotationY), factor(C::FreezeRotationZ)));
  if (rb.m_useGravity) {
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(b.kind == BodyKind::Dynamic ? ToBullet(m_gravity * kScale) : btVector3(0, 0, 0));
  } else {
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
  // Continuous detection sweeps the whole shape ahead of its motion (AddSweptContacts). Bullet's own sweeps a
  // sphere inside the body, which misses most of a long or flat body's face, lets a cube's corners sink deep
  // into what it hits, and then holds the body back without taking its speed away, which jams a heap of cubes.
  const bool continuous = b.kind == BodyKind::Dynamic && rb.m_collisionDetectionMode != CollisionDetectionMode::Discrete;
  // Slower than half its thickness per step, a compact body cannot sink deep enough into anything to pass
  // through it; a long one sweeps from half that, since its ends reach far beyond its thickness.
  const bool elongated = b.innerRadius < 0.7f * b.outerRadius;
  b.sweepDistance = continuous ? b.innerRadius * (elongated ? 0.5f : 1.0f) : 0.0f;
  body.setCcdMotionThreshold(0.0f);
  body.setCcdSweptSphereRadius(0.0f);
}

void PhysicsWorldImpl::SetKinematic(PhysicsBody& b, bool kinematic) {
  btRigidBody& body = *b.body;
  m_world.removeRigidBody(&body);
  int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body.setCollisionFlags(flags);
  b.kind = kinematic ? BodyKind::Kinematic : BodyKind::Dynamic;
  ApplyRigidbodySettings(b);
  body.setLinearVelocity(btVector3(0, 0, 0));
  body.setAngularVelocity(btVector3(0, 0, 0));
  body.clearForces();
  body.setInterpolationWorldTransform(body.getWorldTransform());
  AddToWorld(b);
  Wake(b);
}

void PhysicsWorldImpl::MoveBody(PhysicsBody& b, const Vec3& position, const Quat& rotation, bool sweep) {
  const Quat q = glm::normalize(rotation);
  const btTransform pose(ToBullet(q), ToBullet((position + q * b.offset) * kScale));
  WakeRestingAround(b);
  b.body->setWorldTransform(pose);
  if (!sweep) b.body->setInterpolationWorldTransform(pose);
  if (b.body->getBroadphaseHandle()) m_world.updateSingleAabb(b.body.get());
  Transform& t = b.object->transform();
  t.SetPositionAndRotation(position, q);
  b.syncedMatrix = t.localToWorldMatrix();
  Wake(b);
}

Vec3 PhysicsWorldImpl::ObjectPosition(const PhysicsBody& b) const {
  const btTransform& pose = b.body->getWorldTransform();
  if (b.offset == Vec3(0.0f)) return FromBullet(pose.getOrigin()) / kScale;  // most colliders: no rotation needed
  return FromBullet(pose.getOrigin()) / kScale - FromBullet(pose.getRotation()) * b.offset;
}

Quat PhysicsWorldImpl::ObjectRotation(const PhysicsBody& b) const {
  return glm::normalize(FromBullet(b.body->getWorldTransform().getRotation()));
}

Vec3 PhysicsWorldImpl::VelocityOf(const PhysicsBody& b) const {
  if (b.kind == BodyKind::Static) return Vec3(0.0f);
  return FromBullet(b.body->getLinearVelocity()) / kScale;
}

int PhysicsWorldImpl::awakeBodyCount() const {
  int count = 0;
  for (const auto& b : m_bodies)
    if (b->kind == BodyKind::Dynamic && b->body->isActive()) ++count;
  return count;
}

void PhysicsWorldImpl::SetGravity(const Vec3& gravity) {
  m_gravity = gravity;
  m_world.setGravity(ToBullet(gravity * kScale));
}

// ---- layers and pair filter ----

void PhysicsWorldImpl::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= Layers::kCount || b < 0 || b >= Layers::kCount) {
    log::Error("physics: layer collision {} / {} ignored: layers are 0 to {}", a, b, Layers::kCount - 1);
    return;
  }
  const std::uint32_t bitA = 1u << a, bitB = 1u << b;
  if (ignore) {
    m_collides[a] &= ~bitB;
    m_collides[b] &= ~bitA;
  } else {
    m_collides[a] |= bitB;
    m_collides[b] |= bitA;
  }
  m_matrixDirty = true;
}

bool PhysicsWorldImpl::LayersCollide(int a, int b) const {
  if (a < 0 || a >= Layers::kCount || b < 0 || b >= Layers::kCount) return true;
  return (m_collides[a] >> b) & 1u;
}

bool PhysicsWorldImpl::NeedsPair(const PhysicsBody& a, const PhysicsBody& b) const {
  if (a.object == b.object) return false;
  if (a.isTrigger && b.isTrigger) return false;
  const bool aFixed = a.kind != BodyKind::Dynamic, bFixed = b.kind != BodyKind::Dynamic;
  if (a.kind == BodyKind::Static && b.kind == BodyKind::Static) return false;
  // Kinematic and static bodies never push each other; they only meet through a trigger.
  if (aFixed && bFixed && !a.isTrigger && !b.isTrigger) return false;
  return LayersCollide(a.layer, b.layer);
}

bool PhysicsWorldImpl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
  const PhysicsBody* a = BodyOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
  const PhysicsBody* b = BodyOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
  if (!a || !b) return false;
  return world->NeedsPair(*a, *b);
}

// ---- the step ----

void PhysicsWorldImpl::SyncFromTransforms() {
  // Bodies back from the pool join the broadphase where they stand now, before anything else moves.
  for (PhysicsBody* b : m_pendingProxies) {
    const Transform& t = b->object->transform();
    if (t.localToWorldMatrix() != b->syncedMatrix && t.lossyScale() == b->syncedScale) {
      PlaceAtTransform(*b);
      Wake(*b);
    }
  }
  CreatePendingProxies();
  if (m_matrixDirty) {
    for (auto& b : m_bodies) {
      m_world.refreshBroadphaseProxy(b->body.get());
      b->pairedFromStep = m_stepIndex + 1;
    }
    m_matrixDirty = false;
  }
  for (auto& owned : m_bodies) {
    PhysicsBody& b = *owned;
    const Transform& t = b.object->transform();
    if (t.localToWorldMatrix() != b.syncedMatrix) {
      WakeRestingAround(b);
      if (t.lossyScale() != b.syncedScale) RefreshShape(b);
      PlaceAtTransform(b);
      Wake(b);
    }
    if (b.object->layer() != b.layer) {
      b.layer = b.object->layer();
      m_world.refreshBroadphaseProxy(b.body.get());
      b.pairedFromStep = m_stepIndex + 1;
      Wake(b);
    }
    b.awakeBeforeStep = b.body->isActive();
    b.velocityBeforeStep = VelocityOf(b);
  }
}

namespace {
// Every body in the way of a swept shape.
struct ShapeSweepCallback : btCollisionWorld::ConvexResultCallback {
  struct Hit {
    const btCollisionObject* object;
    btScalar fraction;
    btVector3 normal;
    btVector3 point;
  };
  ShapeSweepCallback(const PhysicsWorldImpl& world, const PhysicsBody& self, const btVector3& start,
                     const btVector3& motion)
      : world(world), self(self), start(start), motion(motion) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const PhysicsBody* other = BodyOf(object);
    if (!other || other == &self || other->isTrigger || !world.NeedsPair(self, *other)) return false;
    // The broadphase hands over everything in the sweep's box, which in a heap is mostly neighbours beside
    // the path. A shape cast costs a few GJK runs; two bounding spheres that never meet along the path say
    // the same far cheaper.
    const btVector3 toOther = object->getWorldTransform().getOrigin() - start;
    const btScalar along = btClamped(toOther.dot(motion) / motion.length2(), btScalar(0), btScalar(1));
    const btScalar reach = self.boundingRadius + other->boundingRadius + kMargin;
    return (toOther - motion * along).length2() <= reach * reach;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
    const btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                                : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                      result.m_hitNormalLocal;
    // Moving away from or along the surface met: nothing to stop.
    if (normal.dot(motion) >= 0) return m_closestHitFraction;
    hits.push_back({result.m_hitCollisionObject, result.m_hitFraction, normal.normalized(), result.m_hitPointLocal});
    return m_closestHitFraction;
  }
  const PhysicsWorldImpl& world;
  const PhysicsBody& self;
  btVector3 start;
  btVector3 motion;
  std::vector<Hit> hits;
};

// A box's sweep: against the boxes in its way the exact separating-axis sweep, which is a few hundred
// operations where Bullet's shape cast runs GJK again and again; against any other shape that cast.
void SweepBoxThrough(btBroadphaseInterface& broadphase, const btBoxShape& box, const btTransform& from,
                     const btTransform& to, const btVector3& motion, ShapeSweepCallback& sweep) {
  btVector3 min, max, toMin, toMax;
  box.getAabb(from, min, max);
  box.getAabb(to, toMin, toMax);
  min.setMin(toMin);
  max.setMax(toMax);
  struct Collect : btBroadphaseAabbCallback {
    std::vector<const btBroadphaseProxy*> found;
    bool process(const btBroadphaseProxy* proxy) override {
      found.push_back(proxy);
      return true;
    }
  } collect;
  broadphase.aabbTest(min, max, collect);
  const OrientedBox self = OrientedBox::Of(from, box.getHalfExtentsWithMargin());
  for (const btBroadphaseProxy* proxy : collect.found) {
    if (!sweep.needsCollision(const_cast<btBroadphaseProxy*>(proxy))) continue;
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      const auto* other = static_cast<const btBoxShape*>(shape);
      BoxSweepHit hit;
      if (SweepBox(self, motion, OrientedBox::Of(object->getWorldTransform(), other->getHalfExtentsWithMargin()), hit))
        sweep.hits.push_back({object, hit.fraction, hit.normal, hit.point});
    } else {
      btCollisionWorld::objectQuerySingle(&box, from, to, object, shape, object->getWorldTransform(), sweep, 0);
    }
  }
}
}  // namespace

// Speculative contacts with every body in the way: the solver then lets the body close each gap but not pass
// it, as Bullet does for its sphere sweeps. Stretching the body's bounds over the sweep puts those bodies in
// its simulation island, so sleeping ones wake and all are solved together.
void PhysicsWorldImpl::AddSweptContacts(float dt) {
  for (auto& owned : m_bodies) {
    PhysicsBody& b = *owned;
    if (b.sweepDistance <= 0.0f || !b.body->isActive() || !b.shape->isConvex()) continue;
    btRigidBody& body = *b.body;
    const btVector3 motion = (body.getLinearVelocity() + body.getGravity() * dt) * dt;
    if (motion.length() < b.sweepDistance) continue;
    const btTransform from = body.getWorldTransform();
    btTransform to = from;
    to.setOrigin(from.getOrigin() + motion);
    body.setInterpolationWorldTransform(to);
    ShapeSweepCallback sweep(*this, b, from.getOrigin(), motion);
    if (b.shape->getShapeType() == BOX_SHAPE_PROXYTYPE && m_settings.boxContacts)
      SweepBoxThrough(m_broadphase, static_cast<const btBoxShape&>(*b.shape), from, to, motion, sweep);
    else
      m_world.convexSweepTest(static_cast<const btConvexShape*>(b.shape.get()), from, to, sweep);
    for (const auto& hit : sweep.hits) {
      const btVector3 travel = motion * hit.fraction;
      const btVector3 onA = hit.point - travel;
      btPersistentManifold* manifold = m_dispatcher.getNewManifold(&body, hit.object);
      btManifoldPoint point(from.invXform(onA), hit.object->getWorldTransform().invXform(hit.point), hit.normal,
                            travel.dot(-hit.normal));
      btManifoldPoint& added = manifold->getContactPoint(manifold->addManifoldPoint(point, true));
      added.m_combinedFriction = gCalculateCombinedFrictionCallback(&body, hit.object);
      added.m_combinedRestitution = 0;
      added.m_positionWorldOnA = onA;
      added.m_positionWorldOnB = hit.point;
      m_sweptManifolds.push_back(manifold);
      if (PhysicsBody* other = BodyOf(hit.object); other && other->kind == BodyKind::Dynamic) other->body->activate(true);
    }
  }
}

void PhysicsWorldImpl::ReleaseSweptContacts() {
  for (btPersistentManifold* manifold : m_sweptManifolds) m_dispatcher.releaseManifold(manifold);
  m_sweptManifolds.clear();
}

void PhysicsWorldImpl::WriteBackPoses() {
  // Siblings (the cubes under one parent) share the parent's inverse, worked out once.
  const Transform* parent = nullptr;
  Mat4 parentInverse(1.0f);
  Quat parentInverseRotation = kIdentityRotation;
  for (auto& owned : m_bodies) {
    PhysicsBody& b = *owned;
    if (b.kind != BodyKind::Dynamic || !(b.awakeBeforeStep || b.body->isActive())) continue;
    Transform& t = b.object->transform();
    if (parent && parent->IsChildOf(t)) parent = nullptr;  // this body carries the cached parent along
    const Vec3 position = ObjectPosition(b);
    const Quat rotation = ObjectRotation(b);
    if (!t.parent()) {
      t.SetLocalPosition(position);
      t.SetLocalRotation(rotation);
    } else {
      if (t.parent() != parent) {
        parent = t.parent();
        parentInverse = glm::inverse(parent->localToWorldMatrix());
        parentInverseRotation = glm::inverse(parent->rotation());
      }
      t.SetLocalPosition(Vec3(parentInverse * Vec4(position, 1.0f)));
      t.SetLocalRotation(parentInverseRotation * rotation);
    }
    b.syncedMatrix = t.localToWorldMatrix();
  }
}

void PhysicsWorldImpl::CollectContacts() {
  ++m_stepIndex;
  const int manifolds = m_dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* manifold = m_dispatcher.getManifoldByIndexInternal(i);
    const int points = manifold->getNumContacts();
    if (points == 0) continue;
    PhysicsBody* a = BodyOf(manifold->getBody0());
    PhysicsBody* b = BodyOf(manifold->getBody1());
    if (!a || !b) continue;
    // Asleep on both sides since before the step: Bullet left their contact as it was, and the pass below
    // keeps its record, so there is nothing to look up. Most contacts of a heap that is settling are such.
    if (!a->awakeBeforeStep && !b->awakeBeforeStep && !a->body->isActive() && !b->body->isActive()) continue;
    const std::uint64_t key = PairKey(a->id, b->id);
    if (Touching* found = m_touching.Find(key)) {
      // Keeps touching while the pair has contact points at all, so a resting contact does not flicker.
      found->seenStep = m_stepIndex;
      continue;
    }
    int deepest = 0;
    for (int p = 1; p < points; ++p)
      if (manifold->getContactPoint(p).getDistance() < manifold->getContactPoint(deepest).getDistance()) deepest = p;
    const btManifoldPoint& point = manifold->getContactPoint(deepest);
    if (point.getDistance() > kTouchDistance) continue;
    m_touching.Insert(key, Touching{a, b, m_stepIndex});
    // The collider that joined the world first hears first, whatever order Bullet keeps the pair in.
    Vec3 normalOnB = FromBullet(point.m_normalWorldOnB);
    if (a->id > b->id) {
      std::swap(a, b);
      normalOnB = -normalOnB;
    }
    ContactEvent event;
    event.trigger = a->isTrigger || b->isTrigger;
    event.a = a->collider;
    event.b = b->collider;
    event.point = FromBullet((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * btScalar(0.5)) / kScale;
    event.normalOnB = normalOnB;
    event.velocityA = a->velocityBeforeStep;
    event.velocityB = b->velocityBeforeStep;
    m_events.push_back(std::move(event));
  }
  // Pairs not refreshed this step are over, except between two resting bodies, which Bullet does not revisit.
  m_touching.Sweep([this](std::uint64_t key, Touching& t) {
    if (t.seenStep == m_stepIndex) return true;
    // A body that left the world, or came back since (with a new id), has no contact left from before.
    const bool current = !t.a->removed && !t.b->removed && !t.a->parked && !t.b->parked && PairKey(t.a->id, t.b->id) == key;
    const bool resting = current && !t.a->body->isActive() && !t.b->body->isActive();
    if (!resting) return false;
    t.seenStep = m_stepIndex;
    return true;
  });
}

void PhysicsWorldImpl::SettleIdleBodies(float dt) {
  const float linear = m_settings.sleepLinearSpeed * kScale, angular = m_settings.sleepAngularSpeed;
  for (auto& owned : m_bodies) {
    PhysicsBody& b = *owned;
    if (b.kind == BodyKind::Dynamic) {
      if (b.frozen) {
        if (b.body->isActive()) Wake(b);  // Bullet woke it (a kinematic neighbour)
        continue;
      }
      if (!b.body->isActive()) {
        b.quietTime = 0.0f;
        continue;
      }
      const bool quiet = b.body->getLinearVelocity().length2() < linear * linear &&
                         b.body->getAngularVelocity().length2() < angular * angular;
      b.quietTime = quiet ? b.quietTime + dt : 0.0f;
      if (b.quietTime >= m_settings.sleepDelay) Freeze(b);
    } else if (b.kind == BodyKind::Static && b.freshStatic) {
      b.freshStatic = false;
      b.body->forceActivationState(ISLAND_SLEEPING);
    } else if (b.kind == BodyKind::Kinematic && b.body->isActive()) {
      // Bullet leaves kinematic bodies awake for ever; one quiet step after a move lets it see them stop.
      if (b.moved) {
        b.moved = false;
      } else {
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
        b.body->forceActivationState(ISLAND_SLEEPING);
      }
    }
  }
}

void PhysicsWorldImpl::DeliverEvents() {
  std::vector<ContactEvent> events = std::move(m_events);
  m_events.clear();
  for (const ContactEvent& e : events) {
    Collider* a = e.a.Get();
    Collider* b = e.b.Get();
    if (!Live(a) || !Live(b)) continue;
    if (e.trigger) {
      SendTriggerEnter(*a, *b);
      if (Live(a) && Live(b)) SendTriggerEnter(*b, *a);
      continue;
    }
    Collision toA{b, &b->gameObject(), b->attachedRigidbody(), e.point, e.normalOnB, e.velocityB - e.velocityA};
    SendCollisionEnter(*a, toA);
    if (!Live(a) || !Live(b)) continue;
    Collision toB{a, &a->gameObject(), a->attachedRigidbody(), e.point, -e.normalOnB, e.velocityA - e.velocityB};
    SendCollisionEnter(*b, toB);
  }
}

void PhysicsWorldImpl::Step(float dt) {
  SyncFromTransforms();
  AddSweptContacts(dt);
  m_world.stepSimulation(dt, 1, dt);
  ReleaseSweptContacts();
  WriteBackPoses();
  CollectContacts();
  SettleIdleBodies(dt);
  m_graveyard.clear();
  DeliverEvents();
}

// ---- queries ----

namespace {
struct LayerRayCallback : btCollisionWorld::ClosestRayResultCallback {
  LayerRayCallback(const btVector3& from, const btVector3& to, int mask, bool triggers)
      : ClosestRayResultCallback(from, to), layerMask(static_cast<std::uint32_t>(mask)), hitTriggers(triggers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const PhysicsBody* body = BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!body || body->removed) return false;
    if (body->isTrigger && !hitTriggers) return false;
    const int layer = body->object->layer();
    return layer >= 0 && layer < Layers::kCount && ((layerMask >> layer) & 1u);
  }
  std::uint32_t layerMask;
  bool hitTriggers;
};
}  // namespace

std::optional<RaycastHit> PhysicsWorldImpl::Raycast(const Ray& ray, float maxDistance, int layerMask,
                                                    bool hitTriggers) {
  CreatePendingProxies();
  const float length = glm::length(ray.direction);
  if (!(length > 1e-6f) || !(maxDistance > 0.0f)) {
    if (!(length > 1e-6f)) log::Error("physics: ray cast with a zero direction");
    return std::nullopt;
  }
  const Vec3 direction = ray.direction / length;
  const float distance = std::min(maxDistance, kMaxRayDistance);
  const btVector3 from = ToBullet(ray.origin * kScale);
  const btVector3 to = ToBullet((ray.origin + direction * distance) * kScale);
  LayerRayCallback callback(from, to, layerMask, hitTriggers);
  m_world.rayTest(from, to, callback);
  if (!callback.hasHit()) return std::nullopt;
  const PhysicsBody* body = BodyOf(callback.m_collisionObject);
  RaycastHit hit;
  hit.point = FromBullet(callback.m_hitPointWorld) / kScale;
  hit.normal = glm::normalize(FromBullet(callback.m_hitNormalWorld));
  hit.distance = callback.m_closestHitFraction * distance;
  hit.collider = body ? body->collider : nullptr;
  return hit;
}

}  // namespace engine
