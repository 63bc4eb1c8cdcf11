#pragma once
// The 3D physics world, a subsystem the app adds (app.AddSubsystem(std::make_unique<PhysicsWorld>())).
// Each fixed step it pushes moved static colliders and kinematic bodies from their transforms, steps the
// simulation once, writes awake dynamic bodies back to their transforms, then calls OnCollisionEnter /
// OnTriggerEnter on the components of both objects of every contact that began in this step (the collider
// that joined the world first hears first). Callbacks may change bodies freely (kinematic switch, disable a
// collider, change a layer); a collider disabled by one gets no further calls.
//
// What meets what: dynamic bodies collide with everything; kinematic and static colliders only meet through
// triggers (a gliding kinematic cube still enters a static trigger); two triggers never meet; and the layer
// matrix (Physics::IgnoreLayerCollision) filters all of it. Everything is in world units.
#include <memory>

#include "engine/app/App.h"
#include "engine/core/Math.h"

namespace engine {

class PhysicsWorldImpl;

struct PhysicsSettings {
  Vec3 gravity{0.0f, -9.81f, 0.0f};
  int solverIterations = 8;
  // A body below both speeds for `sleepDelay` seconds falls asleep; a neighbour moving at twice these
  // speeds, a user call (velocity, force, move, WakeUp) or the loss of what it rests on wakes it.
  float sleepLinearSpeed = 0.05f;   // world units per second
  float sleepAngularSpeed = 0.35f;  // radians per second
  float sleepDelay = 0.5f;          // seconds
  // The engine's own parts in place of Bullet's, each of which can be left to the library so that a
  // benchmark can hold the two side by side (bench/physics/README.md has what each earns).
  // Each body keeps the list of its broadphase pairs, so that taking it out of the world (a pooled object
  // going back) or waking what rests on it visits only its own pairs; Bullet's pair cache alone walks every
  // pair of the world for each body taken out.
  bool partnerLists = true;
  // Box-box contacts and sweeps by separating axes, in place of Bullet's box-box routine and shape casts.
  bool boxContacts = true;
  // The solver's contact rows set up and solved inline, with the library's arithmetic.
  bool contactSolver = true;
};

class PhysicsWorld : public Subsystem {
 public:
  explicit PhysicsWorld(PhysicsSettings settings = {});
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world of the running app; nullptr when there is none (physics components then do nothing).
  static PhysicsWorld* Current();

  void FixedStep(float fixedDeltaTime) override;

  Vec3 gravity() const;
  void SetGravity(const Vec3& gravity);
  // Bodies in the world, and the dynamic ones among them that are awake.
  int bodyCount() const;
  int awakeBodyCount() const;

 private:
  // The physics components and queries reach the Bullet side through it.
  friend class Collider;
  friend class Physics;
  PhysicsWorldImpl& impl() { return *m_impl; }

  std::unique_ptr<PhysicsWorldImpl> m_impl;
};

}  // namespace engine
