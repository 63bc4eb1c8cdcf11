/*
 * Converts between world space and screen pixels, and finds the camera to draw with. Cameras enter
 * a shared list when enabled and leave it when disabled or destroyed; main() searches that list
 * before it falls back to the scene. All cameras share one screen size, so the projection and both
 * screen conversions follow SetScreenSize at once.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {
Vec2 g_screen{720.0f, 1280.0f};

// Enabled cameras, so that finding the main one (every frame, by many) does not walk the scene.
std::vector<Camera*>& Enabled() {
  static std::vector<Camera*> cameras;
  return cameras;
}
}  // namespace

// The list holds plain pointers, so a destroyed camera must leave it even if it was never
// disabled.
Camera::~Camera() { std::erase(Enabled(), this); }

void Camera::OnEnable() {
  if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) Enabled().push_back(this);
}

void Camera::OnDisable() { std::erase(Enabled(), this); }

Camera* Camera::main() {
  if (!Scene::HasActive()) return nullptr;
  const Scene& active = Scene::Active();
  Camera* first = nullptr;
  for (Camera* camera : Enabled()) {
    // The list covers the cameras of all scenes.
    if (&camera->gameObject().scene() != &active) continue;
    if (camera->gameObject().CompareTag("MainCamera")) return camera;
    if (!first) first = camera;
  }
  if (first) return first;
  // Cameras built in a scope that has not closed yet are not enabled yet, but are found all the same.
  for (Camera* camera : active.FindObjectsOfType<Camera>()) {
    if (!camera->enabled()) continue;
    if (camera->gameObject().CompareTag("MainCamera")) return camera;
    if (!first) first = camera;
  }
  return first;
}

void Camera::SetScreenSize(int width, int height) {
  // Sizes below 1 become 1, which keeps aspect() and the pixel conversions from dividing by zero.
  g_screen = Vec2(static_cast<float>(width > 0 ? width : 1), static_cast<float>(height > 0 ? height : 1));
}
Vec2 Camera::ScreenSize() { return g_screen; }

float Camera::aspect() const { return g_screen.x / g_screen.y; }

Mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  Vec3 eye = t.position();
  return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

Mat4 Camera::projectionMatrix() const {
  // NO means depth runs from -1 to 1 in clip space, the OpenGL default.
  return glm::perspectiveLH_NO(glm::radians(m_fieldOfView), aspect(), m_near, m_far);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  Vec4 clip = projectionMatrix() * viewMatrix() * Vec4(world, 1.0f);
  Vec3 view = Vec3(viewMatrix() * Vec4(world, 1.0f));
  // Here w is the distance along the view direction. At 0 the point lies in the camera's own plane
  // and has no place on the screen.
  if (clip.w == 0.0f) return {0.0f, 0.0f, view.z};
  Vec3 ndc = Vec3(clip) / clip.w;
  // Maps -1..1 to pixels: on a 720 wide screen x = 0 gives 360 and x = 1 gives 720. The returned z
  // is negative for points behind the camera.
  return {(ndc.x * 0.5f + 0.5f) * g_screen.x, (ndc.y * 0.5f + 0.5f) * g_screen.y, view.z};
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
  Vec2 ndc = {screen.x / g_screen.x * 2.0f - 1.0f, screen.y / g_screen.y * 2.0f - 1.0f};
  // Half the height of the view at distance 1. With 60 degrees it is about 0.577, and on a 720 x
  // 1280 screen half the width is 0.577 * 0.5625, about 0.325.
  float tanHalf = std::tan(glm::radians(m_fieldOfView) * 0.5f);
  Vec3 local = glm::normalize(Vec3(ndc.x * tanHalf * aspect(), ndc.y * tanHalf, 1.0f));
  const Transform& t = transform();
  return {t.position(), glm::normalize(t.rotation() * local)};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  Ray ray = ScreenPointToRay({screen.x, screen.y});
  Vec3 forward = transform().forward();
  // screen.z is measured along forward, but the ray is slanted towards the edges. Dividing by the
  // cosine between them gives the length along the ray: depth 10 at cosine 0.5 needs 20.
  float along = glm::dot(ray.direction, forward);
  return ray.GetPoint(along > 0.0f ? screen.z / along : screen.z);
}

}  // namespace engine
