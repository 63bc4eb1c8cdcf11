/*
 * Sizes the board around a level and frames it with the camera. FitLevel measures grooves and
 * tower cubes, derives the inner rectangle, collector radius and rim width, and passes them to the
 * boxes, keeper, collector and player before calling FitCamera. FitCamera bisects the viewing
 * distance, with PlaceCamera centring each trial and Project measuring it. LateUpdate repeats only
 * the camera part when the screen or framing area changes.
 */
#include "game/BoardFitter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/BoardKeeper.h"
#include "game/Cube.h"
#include "game/CubeGroove.h"
#include "game/GameConfig.h"
#include "game/LevelGenerator.h"
#include "game/PlayerController.h"

namespace {

constexpr float kHalfCube = GameConfig::CUBE_SCALE * 0.5f;
// A tower cube turned on its ring reaches this far from its centre across the ground.
constexpr float kCubeReach = GameConfig::CUBE_SCALE * 0.71f;

// Starts inside out, so the first Add replaces all four limits and empty() can recognise that
// nothing was added.
struct Bounds {
  float minX = std::numeric_limits<float>::max(), maxX = -std::numeric_limits<float>::max();
  float minZ = std::numeric_limits<float>::max(), maxZ = -std::numeric_limits<float>::max();
  void Add(const engine::Vec3& p, float r) {
    minX = std::min(minX, p.x - r);
    maxX = std::max(maxX, p.x + r);
    minZ = std::min(minZ, p.z - r);
    maxZ = std::max(maxZ, p.z + r);
  }
  bool empty() const { return minX > maxX; }
};

}  // namespace

void BoardFitter::PlaceBox(const engine::Ref<engine::GameObject>& box, const engine::Vec3& center,
                           const engine::Vec3& size) const {
  engine::GameObject* object = box.Get();
  // A box that is unset or already destroyed is skipped, and the rest of the board is still
  // placed.
  if (!object) return;
  object->transform().SetPosition(center);
  object->transform().SetLocalScale(size);
}

void BoardFitter::FitLevel(LevelGenerator& level) {
  Bounds picture, tower;
  for (CubeGroove* groove : level.GetGrooveList()) picture.Add(groove->GetCenterPosition(), kHalfCube);
  for (Cube* cube : level.GetCubeList()) tower.Add(cube->transform().position(), kCubeReach);
  // A level without a picture keeps a board of the smallest size around where its tower would stand.
  if (picture.empty()) picture.Add(engine::Vec3(0.0f, 0.0f, 0.5f), 0.5f);
  // Stands in for a tower reaching from z -1.6 to -0.4, so the collector start below still has an
  // edge to measure from.
  if (tower.empty()) tower.Add(engine::Vec3(0.0f, 0.0f, -1.0f), 0.6f);

  // Centred on the picture's axis, wide enough for the wider of picture and tower.
  const float extent = std::max({std::abs(picture.minX), picture.maxX, std::abs(tower.minX), tower.maxX});
  // The margin grows with the number of cubes until maxSideMargin caps it.
  const float margin = std::min(sideMargin + sideMarginPerCube * static_cast<float>(level.GetCubeList().size()), maxSideMargin);
  const float halfWidth = std::max(extent + margin, minHalfWidth);
  // The collector takes a share of the full inner width, hence the factor 2, within its limits.
  // The rim width, start position and near edge below all depend on this radius.
  m_collectorRadius = std::clamp(collectorShare * 2.0f * halfWidth, minCollectorRadius, maxCollectorRadius);
  m_rimWidth = std::max(rimWidth, m_collectorRadius + GameConfig::CUBE_SCALE);
  // Starts on the tower's low z side, with towerGap between the collector's edge and the nearest
  // cube's reach.
  m_collectorStart = {0.0f, planeHeight, tower.minZ - towerGap - m_collectorRadius};
  m_inside = {-halfWidth, halfWidth, m_collectorStart.z - m_collectorRadius - nearMargin,
              std::max(picture.maxZ, tower.maxZ) + farMargin};

  const float width = m_inside.width(), depth = m_inside.depth();
  const engine::Vec3 middle((m_inside.minX + m_inside.maxX) * 0.5f, 0.0f, (m_inside.minZ + m_inside.maxZ) * 0.5f);
  PlaceBox(plane, middle - engine::Vec3(0, 0.1f, 0), {width, 0.2f, depth});
  // The floor goes on under the walls, so nothing pressed into a wall can drop through.
  PlaceBox(floor, middle - engine::Vec3(0, 0.1f, 0), {width + 6, 0.2f, depth + 6});
  // The side rims run past both ends to fill the corners, so the near and far ones need only the
  // inner width. With width 10, depth 20 and t = 2, the sides are 24 long and the ends 10. The
  // walls below follow the same pattern.
  const float t = m_rimWidth, h = rimHeight;
  PlaceBox(rims[Left], {m_inside.minX - t / 2, h / 2, middle.z}, {t, h, depth + 2 * t});
  PlaceBox(rims[Right], {m_inside.maxX + t / 2, h / 2, middle.z}, {t, h, depth + 2 * t});
  PlaceBox(rims[Near], {middle.x, h / 2, m_inside.minZ - t / 2}, {width, h, t});
  PlaceBox(rims[Far], {middle.x, h / 2, m_inside.maxZ + t / 2}, {width, h, t});
  const float w = wallThickness, y = wallHeight / 2;
  PlaceBox(walls[Left], {m_inside.minX - w / 2, y, middle.z}, {w, wallHeight, depth + 2 * w});
  PlaceBox(walls[Right], {m_inside.maxX + w / 2, y, middle.z}, {w, wallHeight, depth + 2 * w});
  PlaceBox(walls[Near], {middle.x, y, m_inside.minZ - w / 2}, {width, wallHeight, w});
  PlaceBox(walls[Far], {middle.x, y, m_inside.maxZ + w / 2}, {width, wallHeight, w});
  if (BoardKeeper* k = keeper.Get()) {
    k->minX = m_inside.minX;
    k->maxX = m_inside.maxX;
    k->minZ = m_inside.minZ;
    k->maxZ = m_inside.maxZ;
  }

  if (engine::SphereCollider* collider = collectorCollider.Get()) collider->SetRadius(m_collectorRadius);
  if (engine::GameObject* model = collectorModel.Get())
    model->transform().SetLocalScale({m_collectorRadius * 2, collectorHeight, m_collectorRadius * 2});
  if (PlayerController* p = player.Get()) {
    p->SetMoveBounds(reach());
    p->SetStartPosition(m_collectorStart);
  }
  // Comes last because framing reads the new m_inside, collector radius and rim width.
  FitCamera();
  engine::log::Debug("board: x {:.2f} to {:.2f}, z {:.2f} to {:.2f}; collector radius {:.2f} at z {:.2f}", m_inside.minX,
                     m_inside.maxX, m_inside.minZ, m_inside.maxZ, m_collectorRadius, m_collectorStart.z);
}

engine::Rect2D BoardFitter::FramingArea() const {
  const engine::Vec2 screen = engine::Camera::ScreenSize();
  engine::Rect2D area{{0.0f, 0.0f}, screen};
  if (engine::RectTransform* rect = screenArea.Get(); rect && rect->gameObject().activeInHierarchy())
    area = rect->screenRect();
  area.min += engine::Vec2(screenPadding);
  area.max -= engine::Vec2(screenPadding);
  // Padding can use up a small area or even invert it: 100 wide with a padding of 50 leaves 0.
  // Below 16 in either direction the whole unpadded screen is used.
  if (area.max.x - area.min.x < 16.0f || area.max.y - area.min.y < 16.0f) return {{0.0f, 0.0f}, screen};
  return area;
}

// Bounds the eight projected corners of a box standing on the ground. The camera is dereferenced
// unchecked, so callers must make sure it is set.
engine::Rect2D BoardFitter::Project(const BoardRect& rect, float height) const {
  engine::Rect2D out{engine::Vec2(std::numeric_limits<float>::max()), engine::Vec2(-std::numeric_limits<float>::max())};
  const engine::Camera* cam = camera.Get();
  for (float x : {rect.minX, rect.maxX})
    for (float z : {rect.minZ, rect.maxZ})
      for (float y : {0.0f, height}) {
        const engine::Vec2 p(cam->WorldToScreenPoint({x, y, z}));
        out.min = glm::min(out.min, p);
        out.max = glm::max(out.max, p);
      }
  return out;
}

engine::Rect2D BoardFitter::RimsScreenRect() const {
  if (!camera) return {};
  return Project(reach(), rimHeight);
}

// Moves the camera without turning it, so the rotation must already be set. It starts from
// m_lookAt and leaves the improved point there, giving the next trial distance a close first
// guess.
void BoardFitter::PlaceCamera(float distance, const engine::Rect2D& area) {
  engine::Camera* cam = camera.Get();
  const engine::Vec3 forward = glm::normalize(viewDirection);
  const BoardRect framed = reach().Grown(m_collectorRadius);
  const float height = std::max(rimHeight, planeHeight + collectorHeight * 0.5f);
  const engine::Vec2 goal = (area.min + area.max) * 0.5f;
  // The ground point under the view's centre that centres the board in the area: a few Newton steps on the
  // projection, which is smooth and nearly linear over a board's size.
  auto centreAt = [&](const engine::Vec3& lookAt) {
    cam->transform().SetPosition(lookAt - forward * distance);
    const engine::Rect2D r = Project(framed, height);
    return (r.min + r.max) * 0.5f;
  };
  for (int i = 0; i < 6; ++i) {
    const engine::Vec2 c = centreAt(m_lookAt);
    const engine::Vec2 error = goal - c;
    if (glm::length(error) < 0.25f) break;
    // Measures how far the board's centre shifts on screen when the look-at point moves 0.1 along
    // x, then along z.
    const engine::Vec2 dx = centreAt(m_lookAt + engine::Vec3(0.1f, 0, 0)) - c;
    const engine::Vec2 dz = centreAt(m_lookAt + engine::Vec3(0, 0, 0.1f)) - c;
    const float det = dx.x * dz.y - dx.y * dz.x;
    // The two shifts are almost parallel or zero, so dividing by det would throw the point far
    // away.
    if (std::abs(det) < 1e-6f) break;
    // Solves the two-by-two system by Cramer's rule. With dx = (2, 0), dz = (0, 4) and error =
    // (10, 8), det is 8, so x moves by 0.5 and z by 0.2.
    m_lookAt.x += 0.1f * (error.x * dz.y - error.y * dz.x) / det;
    m_lookAt.z += 0.1f * (dx.x * error.y - dx.y * error.x) / det;
  }
  // The probes above left the camera at a trial position, so it is put at the final one.
  cam->transform().SetPosition(m_lookAt - forward * distance);
}

void BoardFitter::FitCamera() {
  engine::Camera* cam = camera.Get();
  if (!cam) return;
  const engine::Rect2D area = FramingArea();
  const engine::Vec3 forward = glm::normalize(viewDirection);
  cam->transform().SetRotation(engine::LookRotation(forward));
  // Restarts from the board's middle, so the result does not depend on the previous fit.
  m_lookAt = {(m_inside.minX + m_inside.maxX) * 0.5f, 0.0f, (m_inside.minZ + m_inside.maxZ) * 0.5f};
  const BoardRect framed = reach().Grown(m_collectorRadius);
  const float height = std::max(rimHeight, planeHeight + collectorHeight * 0.5f);
  const engine::Vec2 room = area.max - area.min;
  // The nearest camera whose view of the board fits the area: the projection shrinks as the camera
  // backs away, so halve the interval until it is a millimetre wide.
  float nearest = 0.5f, farthest = 200.0f;
  // The starting interval of 199.5 takes 18 halvings to fall below 0.001.
  while (farthest - nearest > 1e-3f) {
    const float distance = (nearest + farthest) * 0.5f;
    PlaceCamera(distance, area);
    const engine::Rect2D r = Project(framed, height);
    const engine::Vec2 size = r.max - r.min;
    if (size.x <= room.x && size.y <= room.y) farthest = distance;
    else nearest = distance;
  }
  // The last trial may have been too close, so the camera returns to the nearest distance known to
  // fit, or about 200 if none did.
  PlaceCamera(farthest, area);
  m_fittedScreen = engine::Camera::ScreenSize();
  m_fittedArea = area;
  m_fitted = true;
}

void BoardFitter::LateUpdate() {
  // Nothing to refresh until FitCamera has completed once with a camera present.
  if (!m_fitted) return;
  const engine::Rect2D area = FramingArea();
  // The half-unit tolerance keeps tiny layout jitter from triggering the whole search again.
  if (engine::Camera::ScreenSize() != m_fittedScreen || glm::length(area.min - m_fittedArea.min) > 0.5f ||
      glm::length(area.max - m_fittedArea.max) > 0.5f)
    FitCamera();
}
