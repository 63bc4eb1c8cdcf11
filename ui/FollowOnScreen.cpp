/*
 * Projects the target's world position through the main camera after the regular updates and takes
 * over screen x and y, keeping its own z.
 */
#include "ui/FollowOnScreen.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

void FollowOnScreen::LateUpdate() {
  engine::GameObject* followed = target.Get();
  engine::Camera* camera = engine::Camera::main();
  if (!followed || !camera) return;
  const engine::Vec3 screen = camera->WorldToScreenPoint(followed->transform().position());
  transform().SetPosition({screen.x, screen.y, transform().position().z});
}
