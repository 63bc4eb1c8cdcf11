#pragma once
// Frames each level for its own picture and tower. Once a level is built it sizes the board around them
// (the plane, the rims, the walls that keep cubes in, the keeper's bounds), sizes the collector in
// proportion and puts it behind the tower, bounds where the collector may go (out to the rims' outer
// edge: it floats over the rims, never past them), and moves the camera so that the board, its rims and
// the collector at its reach fill the part of the screen the interface leaves for them. The camera follows
// when the screen or that part of it changes (a turned phone, a resized window). World units throughout;
// the picture and the tower stay where the level generator put them.
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/DrawList2D.h"
#include "game/BoardRect.h"

namespace engine {
class Camera;
class GameObject;
class RectTransform;
class SphereCollider;
}  // namespace engine
class BoardKeeper;
class LevelGenerator;
class PlayerController;

class BoardFitter : public engine::Component {
 public:
  enum Side { Left, Right, Near, Far };

  // Scene content.
  engine::Ref<engine::GameObject> plane;
  engine::Ref<engine::GameObject> floor;
  std::array<engine::Ref<engine::GameObject>, 4> rims;   // what the player sees, by Side
  std::array<engine::Ref<engine::GameObject>, 4> walls;  // taller and unseen: what stops the cubes
  engine::Ref<BoardKeeper> keeper;
  engine::Ref<PlayerController> player;
  engine::Ref<engine::SphereCollider> collectorCollider;
  engine::Ref<engine::GameObject> collectorModel;
  engine::Ref<engine::Camera> camera;
  // Where the board goes on screen; the whole screen when absent.
  engine::Ref<engine::RectTransform> screenArea;
  engine::Vec3 viewDirection{0.0f, -9.4f, 6.9f};  // the camera looks down the board along this

  // Board measures, world units.
  // The rims are at least this wide, and wide enough for the collector floating over them to get behind a cube
  // lying against them: its radius and a cube's width and a little more.
  float rimWidth = 0.3f;
  float rimHeight = 0.3f;
  float wallHeight = 1.6f;
  float wallThickness = 0.3f;
  float sideMargin = 0.3f;    // beside the widest of picture and tower,
  float sideMarginPerCube = 0.0015f;  // and this much more for every cube, for the heap to spread in
  float maxSideMargin = 0.8f;
  float farMargin = 0.8f;     // beyond the picture
  float minHalfWidth = 1.0f;
  float towerGap = 0.2f;      // between the tower and the collector at its start
  float nearMargin = 0.35f;   // behind the collector at its start
  float collectorShare = 0.073f;  // collector radius per unit of board width, within the two limits
  float minCollectorRadius = 0.17f;
  float maxCollectorRadius = 0.38f;
  float collectorHeight = 0.3f;
  float planeHeight = 0.2f;   // the collector's centre
  float screenPadding = 8.0f;  // pixels kept clear around the framed board

  void LateUpdate() override;

  // Sizes the board and the collector to the level just built and frames it.
  void FitLevel(LevelGenerator& level);
  // Moves the camera so the board fills the screen area.
  void FitCamera();

  // Inside the rims.
  const BoardRect& inside() const { return m_inside; }
  // Where the collector's centre may go: out to the rims' outer edge.
  BoardRect reach() const { return m_inside.Grown(m_rimWidth); }
  float fittedRimWidth() const { return m_rimWidth; }
  float collectorRadius() const { return m_collectorRadius; }
  engine::Vec3 collectorStart() const { return m_collectorStart; }
  // Screen bounds (pixels) of the rims' outer edges, as the camera sees them now.
  engine::Rect2D RimsScreenRect() const;
  // The screen area the board is framed into, pixels.
  engine::Rect2D FramingArea() const;

 private:
  void PlaceBox(const engine::Ref<engine::GameObject>& box, const engine::Vec3& center, const engine::Vec3& size) const;
  engine::Rect2D Project(const BoardRect& rect, float height) const;
  // Places the camera `distance` along the view behind the ground point that brings the board's
  // projection to the middle of `area`.
  void PlaceCamera(float distance, const engine::Rect2D& area);

  BoardRect m_inside;
  float m_collectorRadius = 0.38f;
  float m_rimWidth = 0.3f;
  engine::Vec3 m_collectorStart{0.0f, 0.2f, -2.2f};
  engine::Vec3 m_lookAt{0.0f};
  engine::Vec2 m_fittedScreen{0.0f};
  engine::Rect2D m_fittedArea;
  bool m_fitted = false;
};
