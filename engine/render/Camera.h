#pragma once
// A perspective camera on its object's transform (looking along the object's forward, +z). Screen
// coordinates are pixels with (0, 0) at the bottom left, as touch positions are reported.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ray.h"

namespace engine {

class Camera : public Component {
 public:
  ~Camera() override;
  // Of the enabled cameras on active objects of the active scene: the first tagged "MainCamera", or
  // else the first one (in the order they were enabled; in scene order while a build is still open).
  static Camera* main();
  void OnEnable() override;
  void OnDisable() override;
  // Size of the screen the cameras project to; the window sets it, headless runs configure it.
  static void SetScreenSize(int width, int height);
  static Vec2 ScreenSize();

  float fieldOfView() const { return m_fieldOfView; }  // vertical, degrees
  void SetFieldOfView(float degrees) { m_fieldOfView = degrees; }
  float nearClipPlane() const { return m_near; }
  float farClipPlane() const { return m_far; }
  void SetClipPlanes(float nearPlane, float farPlane) {
    m_near = nearPlane;
    m_far = farPlane;
  }
  Color backgroundColor() const { return m_background; }
  void SetBackgroundColor(const Color& color) { m_background = color; }
  float aspect() const;

  Mat4 viewMatrix() const;
  Mat4 projectionMatrix() const;
  // x, y in screen pixels; z the distance along the view direction.
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  // Screen pixels plus a distance along the view direction back to the world.
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  Ray ScreenPointToRay(const Vec2& screen) const;

 private:
  float m_fieldOfView = 60.0f;
  float m_near = 0.1f;
  float m_far = 200.0f;
  Color m_background{0.55f, 0.78f, 0.95f, 1.0f};
};

}  // namespace engine
