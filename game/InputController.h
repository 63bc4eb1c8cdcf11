#pragma once
// Reads the touch every frame: the first press of a level starts play, and a held, moving finger moves
// the collector's target by the finger's movement (relative drag) over the input plane. A press that lands
// on an interface element taking raycasts is the interface's alone: it never starts play or steers.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/MonoSingleton.h"

class PlayerController;

class InputController : public MonoSingleton<InputController> {
 public:
  static constexpr float kDeadZonePixels = 5.0f;
  static constexpr float kRayLength = 50.0f;

  // Scene content: layers of the input plane.
  int inputHitLayer = 0;

  void Awake() override;
  void Start() override;
  void Update() override;

  void Reset();
  engine::Vec3 CastMouseInputToPlane() const;

 private:
  // The primary pointer is over an element of a canvas that takes raycasts (EventSystem::Raycast).
  static bool IsPressOnInterface();

  engine::Ref<PlayerController> player;
  engine::Vec3 _mousePosition{0.0f};
  engine::Vec3 _mouseOffset{0.0f};
  engine::Vec2 currentSwipeDelta{0.0f};
  bool m_pressOnInterface = false;
};
