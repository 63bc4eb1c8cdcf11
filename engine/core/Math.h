#pragma once
// Vector, quaternion and colour types shared by every module. Axes: x right, y up, z forward.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <optional>
#include <string_view>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline const Quat kIdentityRotation{1.0f, 0.0f, 0.0f, 0.0f};

// Rotation from Euler angles in degrees, applied z first, then x, then y.
Quat Euler(const Vec3& degrees);
Vec3 EulerAngles(const Quat& rotation);
// A turn of `degrees` about `axis`.
Quat AngleAxis(float degrees, const Vec3& axis);
// The rotation whose forward (+z) points along `forward`, with its up as close to `up` as it can be.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0.0f, 1.0f, 0.0f));

struct Color {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  bool operator==(const Color&) const = default;
};

// "#RRGGBB" or "#RRGGBBAA"; nothing for anything else.
std::optional<Color> ParseHtmlColor(std::string_view text);

}  // namespace engine
