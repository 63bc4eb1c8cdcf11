/*
 * On each fixed step, checks the generator's unfilled cubes against the bounds and moves strays
 * back inside. Cubes already claimed by a groove, or with a kinematic body, are left alone, so a
 * glide into the picture is not disturbed.
 */
#include "game/BoardKeeper.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "game/Cube.h"
#include "game/LevelManager.h"

void BoardKeeper::FixedUpdate() {
  LevelGenerator* generator = LevelManager::Instance()->GetLevelGenerator();
  if (!generator) return;
  for (Cube* cube : generator->GetUnFillCubeList()) {
    if (!cube->IsNotBeFilled()) continue;
    engine::Rigidbody* body = cube->GetRigidbody();
    if (!body || body->isKinematic()) continue;
    const engine::Vec3 p = body->position();
    const bool out = p.x < minX || p.x > maxX || p.z < minZ || p.z > maxZ || p.y < -0.5f;
    if (!out) continue;
    // With minX = -1 and inset = 0.15, a cube at x = -1.2 comes back at x = -0.85. std::clamp
    // needs each span to be at least twice the inset.
    const engine::Vec3 back(std::clamp(p.x, minX + inset, maxX - inset), 0.2f,
                            std::clamp(p.z, minZ + inset, maxZ - inset));
    // Leftover speed could carry the cube straight out again.
    body->SetVelocity(engine::Vec3(0.0f));
    body->SetAngularVelocity(engine::Vec3(0.0f));
    body->MovePosition(back);
    ++m_returned;
    engine::log::Debug("a cube left the board at ({:.2f}, {:.2f}, {:.2f}); set back inside", p.x, p.y, p.z);
  }
}
