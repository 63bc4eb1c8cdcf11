/*
 * Builds rotations, takes them apart again and reads hex colours. Euler composes three AngleAxis
 * turns, and EulerAngles undoes that order through the rotation matrix. Callers pass and receive
 * degrees; the trigonometry inside works in radians.
 */
#include "engine/core/Math.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

// The axis may have any length except zero, which cannot be normalised.
Quat AngleAxis(float degrees, const Vec3& axis) { return glm::angleAxis(glm::radians(degrees), glm::normalize(axis)); }

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  if (glm::dot(forward, forward) < 1e-12f) return kIdentityRotation;
  Vec3 z = glm::normalize(forward);
  Vec3 x = glm::cross(up, z);
  if (glm::dot(x, x) < 1e-12f) x = glm::cross(Vec3(1.0f, 0.0f, 0.0f), z);  // looking straight up or down
  x = glm::normalize(x);
  Vec3 y = glm::cross(z, x);
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

Quat Euler(const Vec3& degrees) {
  return AngleAxis(degrees.y, {0, 1, 0}) * AngleAxis(degrees.x, {1, 0, 0}) * AngleAxis(degrees.z, {0, 0, 1});
}

Vec3 EulerAngles(const Quat& q) {
  // Inverse of Euler(): y * x * z order.
  Mat4 m = glm::mat4_cast(q);
  // In the y * x * z product this element is -sin(x); the clamp keeps rounding error from taking
  // asin out of its domain.
  float sx = -m[2][1];
  sx = glm::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y = 0.0f;
  float z = 0.0f;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Near x = 90 or -90 degrees the y and z turns share an axis, so z stays 0 and y takes the
    // combined turn.
    y = std::atan2(-m[0][2], m[0][0]);
  }
  // Brings negative angles into the positive range: -30 becomes 330.
  auto wrap = [](float deg) { return deg < 0 ? deg + 360.0f : deg; };
  return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

std::optional<Color> ParseHtmlColor(std::string_view text) {
  if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9)) return std::nullopt;
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  float parts[4] = {0, 0, 0, 1};
  // Seven characters give three pairs and leave alpha at 1: "#FF8000" yields 1, 128/255, 0, 1.
  for (size_t i = 0; i < (text.size() - 1) / 2; ++i) {
    int hi = hex(text[1 + 2 * i]);
    int lo = hex(text[2 + 2 * i]);
    if (hi < 0 || lo < 0) return std::nullopt;
    parts[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color{parts[0], parts[1], parts[2], parts[3]};
}

}  // namespace engine
