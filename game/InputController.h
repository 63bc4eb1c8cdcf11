#pragma once
// Reads the touch every frame: the first press of a level starts play, and a held, moving finger moves
// the collector's target by the finger's movement (relative drag) over the input plane. A press that lands
// on an interface element taking raycasts is the interface's alone: it never starts play or steers.
//
// The collector closes in on its target with a time constant (its speed grows with the distance, up to its
// full speed), so a target under the finger would trail a moving finger like a rubber band. Two things keep
// it under the finger instead, both within the collector's own speed rule: the target is set `dragGain` times
// as far from the collector as the finger's point is (so the collector closes in that many times quicker,
// and still comes to rest exactly under the finger), and it runs ahead of the finger's point by the
// finger's smoothed speed over what is left of the time constant (so a steady drag leaves no lag). After
// the finger lifts, the target keeps pulling until the collector is where the finger left it.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/MonoSingleton.h"

class PlayerController;

class InputController : public MonoSingleton<InputController> {
 public:
  static constexpr float kDeadZonePixels = 5.0f;
  // The dead zone on this screen: 5 pixels, but on a screen with fewer pixels than the 720 x 1280 layout
  // (a small desktop window) as many of its pixels as 5 of that layout's, so the finger's fine moves there
  // are not lost in steps as large as a cube's share of the board.
  static float DeadZone();
  static constexpr float kRayLength = 50.0f;
  // Seconds over which the finger's speed is smoothed for the lead.
  static constexpr float kSpeedSmoothing = 0.05f;

  // Scene content: layers of the input plane.
  int inputHitLayer = 0;
  // How many times as far from the collector as the finger's point the target is set (1: at the point).
  float dragGain = 4.0f;
  // The share of the collector's remaining lag the lead makes up (0: none), and the longest lead, world units.
  float leadShare = 1.0f;
  float maxLead = 1.2f;

  void Awake() override;
  void Start() override;
  void Update() override;

  void Reset();
  engine::Vec3 CastMouseInputToPlane() const;
  // Where the finger holds the collector on the input plane, and how fast that point moves (units per second).
  engine::Vec3 fingerPoint() const { return m_fingerPoint; }
  engine::Vec3 fingerVelocity() const { return m_fingerVelocity; }
  // The screen point the held finger must be at for its point on the input plane to be `fingerPoint`.
  engine::Vec2 PointerFor(const engine::Vec3& fingerPoint) const;

 private:
  // The primary pointer is over an element of a canvas that takes raycasts (EventSystem::Raycast).
  static bool IsPressOnInterface();
  // The point taken into the collector's bounds; the finger's offset follows, so it keeps hold at the edge.
  engine::Vec3 KeepOnBoard(const engine::Vec3& point, const PlayerController& collector);
  engine::Vec3 Lead(const PlayerController& collector) const;
  // The target for the finger's point as it stands; false once the collector has come to rest after a lift.
  bool Steer(PlayerController& collector, bool held);

  engine::Ref<PlayerController> player;
  engine::Vec3 _mousePosition{0.0f};
  engine::Vec3 _mouseOffset{0.0f};
  engine::Vec2 currentSwipeDelta{0.0f};
  bool m_pressOnInterface = false;
  engine::Vec3 m_fingerPoint{0.0f};
  engine::Vec3 m_fingerVelocity{0.0f};
  bool m_settling = false;  // lifted, the collector still on its way to where the finger left it
};
